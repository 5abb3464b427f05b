// SPDX-License-Identifier: GPL-3.0-or-later
#include "runners.h"

#include "palette.h"
#include "sketch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

// Draws the six runners, each as a function of a phase in radians whose terms repeat after 2 pi,
// so that the last frame leads back into the first. Shapes are painted from back to front: far
// limbs, then the body, then near details, with far limbs in darker inks. The legged runners other
// than the hare share drawLeg and put their opposite legs pi apart; the hare blends poses from a
// table, and the bat flaps its wings. runnerAnimations pairs each drawing function with a picture
// size and timing.
constexpr double pi = std::numbers::pi;

// How a runner's leg is built and how far it swings (degrees either side of straight down).
struct LegBuild {
    // The drawing functions fill these fields by position: {40, 10, 10, 5} is a swing of 40
    // degrees, thigh and shin 10 long and a limb 5 wide.
    double swing;
    double thigh;
    double shin;
    double width;
};

// The joints a leg ended up with, so that callers can attach boots, feet or knee plates without
// repeating the angles.
struct Leg {
    QPointF knee;
    QPointF ankle;
    double shinAngle; // degrees from straight down, forwards positive
};

// Draws a running leg from the hip: folded high behind at phase 0, reaching forwards at pi/2,
// straight under the body at pi and pushing off behind at 3 pi/2.
Leg drawLeg(Sketch &s, QPointF hip, double phase, const LegBuild &build, QRgb colour)
{
    // With a swing of 40, the thigh and shin angles are 0 and -90 at phase 0, 40 and 30 at pi/2, 0
    // and -10 at pi, and -40 and -50 at 3 pi/2. The max() folds the knee only while the thigh
    // swings forwards; in the other half of the cycle the bend stays at 10 degrees.
    const double thighAngle = build.swing * std::sin(phase);
    const double shinAngle = thighAngle - (10 + 80 * std::max(0.0, std::cos(phase)));
    const QPointF knee = reach(hip, build.thigh, thighAngle);
    const QPointF ankle = reach(knee, build.shin, shinAngle);
    s.limb({hip, knee, ankle}, build.width, colour);
    return {knee, ankle, shinAngle};
}

// The foot stands at a right angle to the shin: a shin at -10 gives a nearly level foot at 80
// degrees, and a shin folded back to -90 points the toe straight down.
void drawBoot(Sketch &s, const Leg &leg)
{
    s.limb({leg.ankle, reach(leg.ankle, 4, leg.shinAngle + 90)}, 3, ink::charcoal);
}

// Runners are highest between two steps, when both feet are off the ground.
double runningBob(double phase, double height)
{
    // Negative because y grows downwards. The absolute value gives two bounces per cycle, one per
    // step: no lift at 0 and pi, the full height at pi/2 and 3 pi/2.
    return -height * std::abs(std::sin(phase));
}

struct Figure {
    QPointF hip;
    QPointF neck;
    QPointF head;
};

// An upright runner's hip, neck and head, raised by the bob of its stride.
Figure runningFigure(double phase, double bobHeight, const Figure &standing)
{
    // All three points take the same lift, so the torso neither stretches nor tilts.
    const QPointF lift(0, runningBob(phase, bobHeight));
    return {standing.hip + lift, standing.neck + lift, standing.head + lift};
}

void drawMan(Sketch &s, double phase)
{
    // The bob is zero at phase pi, when the near leg is almost straight: hip at 32 plus 20 of leg
    // puts the ankle near 52 in a picture 55 high, which leaves little room for longer legs.
    const Figure figure = runningFigure(phase, 2, {{25, 32}, {29, 19}, {32, 11}});
    const auto leg = [&](double legPhase, QRgb trousers) {
        drawBoot(s, drawLeg(s, figure.hip, legPhase, {40, 10, 10, 5}, trousers));
    };
    // Each arm swings against the leg on its side.
    const auto arm = [&](double legPhase, QRgb sleeve, QRgb hand) {
        // The minus sign sets the arm against the leg: at pi/2 the leg is at 40 and the upper arm
        // at -40. The forearm's extra 100 degrees keeps the elbow bent forwards.
        const double upper = -40 * std::sin(legPhase);
        const QPointF shoulder = figure.neck + QPointF(-1, 2);
        const QPointF elbow = reach(shoulder, 7, upper);
        s.limb({shoulder, elbow}, 4, sleeve);
        s.limb({elbow, reach(elbow, 7, upper + 100)}, 3, hand);
    };

    arm(phase + pi, ink::darkRed, ink::skinShade);
    leg(phase + pi, ink::navy);
    s.limb({figure.hip, figure.neck}, 9, ink::red);
    leg(phase, ink::blue);
    s.ellipse(figure.head, 6.5, 6.5, ink::skin);
    QPainterPath hair;
    hair.moveTo(figure.head + QPointF(5, -4));
    // Qt measures arc angles anticlockwise from three o'clock, so this runs from the forehead at
    // 40 degrees over the crown to the back of the head at 210; closing the path cuts straight
    // across.
    hair.arcTo(QRectF(figure.head - QPointF(7, 7.5), QSizeF(14, 14)), 40, 170);
    hair.closeSubpath();
    s.shape(hair, ink::darkBrown);
    s.ellipse(figure.head + QPointF(6.5, 1), 1.5, 1.5, ink::skin);
    s.line({figure.head + QPointF(3, -2), figure.head + QPointF(3, 0)}, 1.5, ink::outline);
    s.ellipse(figure.head + QPointF(-1, 1), 1.5, 2, ink::skinShade);
    arm(phase, ink::red, ink::skin);
}

void drawCreature(Sketch &s, double phase)
{
    const QPointF body(26, 27 + runningBob(phase, 3));
    const auto leg = [&](QPointF hip, double legPhase, QRgb fur) {
        const Leg drawn = drawLeg(s, hip, legPhase, {45, 7, 7, 5}, fur);
        s.ellipse(drawn.ankle + QPointF(2.5, 1), 4, 2.5, ink::orange);
    };
    // Stubby arms that stick out in front of the round body and pump with the stride.
    const auto arm = [&](QPointF shoulder, double legPhase, QRgb fur) {
        // Ranges from 30 to 90 degrees, so the arms swing but never point backwards.
        const double upper = 60 - 30 * std::sin(legPhase);
        const QPointF elbow = reach(shoulder, 5, upper);
        s.limb({shoulder, elbow, reach(elbow, 4, upper + 50)}, 3, fur);
    };

    arm(body + QPointF(10, 8), phase + pi, ink::darkGreen);
    leg(body + QPointF(-2, 10), phase + pi, ink::darkGreen);
    // The triangles come before the body, which covers their bases. At the highest bob the taller
    // tip is at 27 - 3 - 24 = 0, the top edge of the picture.
    s.polygon({body + QPointF(-10, -8), body + QPointF(-15, -20), body + QPointF(-4, -12)}, ink::yellow);
    s.polygon({body + QPointF(3, -13), body + QPointF(8, -24), body + QPointF(10, -9)}, ink::yellow);
    // Unlike the man's, the near leg is painted before the body, so the round belly hides the hip.
    leg(body + QPointF(-7, 10), phase, ink::green);
    s.ellipse(body, 15, 14, ink::green);
    s.dot(body + QPointF(-9, -3), 2, ink::darkGreen);
    s.dot(body + QPointF(-5, -9), 1.5, ink::darkGreen);
    s.dot(body + QPointF(-11, 4), 1.5, ink::darkGreen);
    s.dot(body + QPointF(-6, 9), 2, ink::darkGreen);
    s.ellipse(body + QPointF(5, -5), 6, 6, ink::offWhite);
    s.dot(body + QPointF(8, -5), 2.5, ink::outline);
    // A wide grin with a row of teeth under its upper lip.
    QPainterPath mouth;
    mouth.moveTo(body + QPointF(-1, 4));
    mouth.quadTo(body + QPointF(7, 14), body + QPointF(14, 2));
    mouth.closeSubpath();
    s.shape(mouth, ink::darkRed);
    s.line({body + QPointF(1, 5), body + QPointF(12, 3.5)}, 1, ink::offWhite);
    arm(body + QPointF(3, 9), phase, ink::green);
}

// Both arms hang from one shoulder point: the sword arm is painted first, behind the torso, and
// the shield arm last, over everything.
void drawKnight(Sketch &s, double phase)
{
    const Figure figure = runningFigure(phase, 1.5, {{24, 29}, {27, 18}, {30, 10}});
    const auto leg = [&](double legPhase, QRgb plate) {
        const Leg drawn = drawLeg(s, figure.hip, legPhase, {36, 9, 9, 5}, plate);
        drawBoot(s, drawn);
        s.dot(drawn.knee, 1.5, ink::offWhite);
    };

    // The far arm holds the sword up before the helmet, bobbing a little with the stride.
    const QPointF shoulder = figure.neck + QPointF(-1, 2);
    const double swordArm = 75 + 15 * std::sin(phase);
    const QPointF swordElbow = reach(shoulder, 6, swordArm);
    const QPointF swordHand = reach(swordElbow, 6, swordArm + 50);
    s.limb({shoulder, swordElbow, swordHand}, 4, ink::grey);
    // The blade keeps its fixed angle of 165 degrees, nearly upright and leaning forwards, while
    // the hand moves. The guard's 75 and 255 are that angle minus and plus 90, so they must change
    // with it.
    s.limb({swordHand, reach(swordHand, 13, 165)}, 1, ink::silver);
    s.line({reach(swordHand, 2, 75), reach(swordHand, 2, 255)}, 1.5, ink::gold);
    leg(phase + pi, ink::grey);
    s.limb({figure.hip, figure.neck}, 10, ink::red);
    s.line({figure.hip + QPointF(-4, -3), figure.hip + QPointF(5, -3)}, 2, ink::darkBrown);
    leg(phase, ink::silver);
    // Doubling the phase gives two waves per cycle and still closes the loop. The plume's two
    // outer corners take the flutter with opposite signs, so it twists instead of shifting.
    const double flutter = 1.5 * std::sin(2 * phase);
    s.polygon({figure.head + QPointF(-1, -6), figure.head + QPointF(-8, -9 + flutter), figure.head + QPointF(-13, -4 - flutter),
               figure.head + QPointF(-6, -4)},
              ink::red);
    s.ellipse(figure.head, 6.5, 7, ink::silver);
    s.line({figure.head + QPointF(1, -1), figure.head + QPointF(6, -1)}, 2, ink::outline);
    s.line({figure.head + QPointF(0, -6), figure.head + QPointF(0, 5)}, 1, ink::grey);
    const double shieldArm = -35 * std::sin(phase);
    const QPointF shieldElbow = reach(shoulder, 6, shieldArm);
    const QPointF shieldHand = reach(shieldElbow, 6, shieldArm + 90);
    s.limb({shoulder, shieldElbow, shieldHand}, 4, ink::silver);
    s.ellipse(shieldHand + QPointF(1, 0), 5, 7, ink::blue);
    s.line({shieldHand + QPointF(1, -5), shieldHand + QPointF(1, 5)}, 1.5, ink::gold);
    s.line({shieldHand + QPointF(-2, -1), shieldHand + QPointF(4, -1)}, 1.5, ink::gold);
}

void drawBat(Sketch &s, double phase)
{
    // Wings are raised 50 degrees at phase 0, level at pi/2 and lowered 50 degrees at pi. The body
    // follows a quarter cycle apart: lowest, at y 31, as the wings pass level going down, and
    // highest, at 25, as they come back up.
    const double flap = 50 * std::cos(phase);
    const QPointF body(27.5, 28 + 3 * std::sin(phase));
    // One wing, the right one when `side` is 1: the leading edge to the wrist, out to the tip
    // and back along the scalloped trailing edge between the fingers.
    const auto wing = [&](double side) {
        // The flap is in degrees but the standard sine and cosine need radians; the sign is turned
        // because a negative angle lifts the wing on a y axis that points down.
        const double angle = -flap * pi / 180;
        const auto at = [&](double x, double y) {
            const double rx = x * std::cos(angle) - y * std::sin(angle);
            const double ry = x * std::sin(angle) + y * std::cos(angle);
            // The side is applied after the rotation, so both wings rise together; mirroring x
            // beforehand would tip them like a seesaw. A level wing tip lies at 27.5 + 3 + 24 =
            // 54.5 in a picture 55 wide.
            return body + QPointF(side * 3 + side * rx, -4 + ry);
        };
        const QPointF wrist = at(11, -7);
        s.polygon({at(0, 0), wrist, at(24, -3), at(19, 2), at(21, 9), at(14, 6), at(12, 13), at(7, 8),
                   at(1, 10)},
                  ink::purple);
        s.line({at(0, 0), wrist, at(24, -3)}, 1, ink::darkPurple);
        s.line({wrist, at(21, 9)}, 1, ink::darkPurple);
        s.line({wrist, at(12, 13)}, 1, ink::darkPurple);
    };

    wing(1);
    wing(-1);
    s.ellipse(body, 5, 7, ink::darkPurple);
    s.line({body + QPointF(-2, 7), body + QPointF(-2, 9)}, 1, ink::outline);
    s.line({body + QPointF(2, 7), body + QPointF(2, 9)}, 1, ink::outline);
    for (double side : {-1.0, 1.0})
        s.polygon({body + QPointF(side * 1, -12), body + QPointF(side * 5, -19), body + QPointF(side * 5, -10)},
                  ink::darkPurple);
    const QPointF head = body + QPointF(0, -9);
    s.ellipse(head, 5, 4.5, ink::darkPurple);
    s.dot(head + QPointF(-2, -1), 1.2, ink::yellow);
    s.dot(head + QPointF(2, -1), 1.2, ink::yellow);
    s.polygon({head + QPointF(-2, 2), head + QPointF(-1, 5), head + QPointF(0, 2)}, ink::offWhite);
    s.polygon({head + QPointF(0, 2), head + QPointF(1, 5), head + QPointF(2, 2)}, ink::offWhite);
}

void drawLizard(Sketch &s, double phase)
{
    const QPointF body(36, 25);
    QList<QPointF> tail;
    // The sideways wave grows with k / 8, from nothing at the body to 3 at the tip, and each point
    // lags the one before by 0.7, so the wave runs towards the tip. The last point is at x 36 -
    // 35.6 = 0.4, just inside the picture.
    for (int k = 0; k <= 8; ++k)
        tail.append(body + QPointF(-10 - 3.2 * k, 2 + 3 * std::sin(phase - 0.7 * k) * k / 8.0));
    const auto leg = [&](QPointF root, double legPhase, QRgb skin) {
        const QPointF foot = drawLeg(s, root, legPhase, {45, 5, 6, 3}, skin).ankle;
        s.line({foot, foot + QPointF(3, 0)}, 1, ink::outline);
    };
    const QPointF shoulder = body + QPointF(9, 3);
    const QPointF haunch = body + QPointF(-7, 3);

    // Legs move in diagonal pairs: this far foreleg shares its phase with the near hind leg
    // painted last, and the far hind leg with the near foreleg.
    leg(shoulder, phase + pi, ink::rust);
    leg(haunch, phase, ink::rust);
    s.taperedLimb(tail, 6, 1, ink::orange);
    s.ellipse(body, 13, 5.5, ink::orange);
    s.line({body + QPointF(-9, 3), body + QPointF(9, 3)}, 2, ink::yellow);
    const QPointF head = body + QPointF(17, -3 + std::sin(2 * phase));
    // The tongue shows from pi/12 to 5 pi/12 and again half a cycle later, while the head dips. It
    // is painted before the head, which hides its root.
    if (std::sin(2 * phase) > 0.5) {
        s.line({head + QPointF(6, 1), head + QPointF(11, 1), head + QPointF(13, -1)}, 1, ink::pink);
        s.line({head + QPointF(11, 1), head + QPointF(13, 2)}, 1, ink::pink);
    }
    s.ellipse(head, 7.5, 4.5, ink::orange);
    s.dot(head + QPointF(1, -1.5), 1.5, ink::outline);
    s.line({head + QPointF(3, 2), head + QPointF(7, 1)}, 1, ink::rust);
    for (QPointF spot : {QPointF(-7, -2), QPointF(-2, -3), QPointF(3, -2), QPointF(8, -3)})
        s.dot(body + spot, 1.2, ink::darkBrown);
    leg(shoulder, phase, ink::orange);
    leg(haunch, phase + pi, ink::orange);
}

// The hare's gallop, one pose per frame: where the body is, how it tilts (nose down positive),
// and how far the legs reach (degrees from straight down along the body, forwards positive).
struct HarePose {
    // Height of the body's centre in the picture, so a smaller value is higher; the other three
    // fields are angles.
    double y;
    double pitch;
    double front;
    double hind;
};

// The rows run from landing through the legs crossing under the body in the third row (-60 and 35)
// to the full stretch at the top of the leap in the sixth (y 27, legs at 65 and -75).
constexpr HarePose harePoses[] = {
    {36, 12, -10, -70}, {38, 6, -35, -10}, {37, 0, -60, 35}, {33, -10, 40, -20},
    {29, -8, 60, -60},  {27, 0, 65, -75},  {29, 8, 45, -80}, {33, 12, 20, -80},
};

// The pose at any phase of the cycle, between the two nearest poses of the table.
HarePose harePose(double phase)
{
    constexpr auto count = std::size(harePoses);
    // A phase of pi/8 gives position 0.5, halfway between the first two rows: y 37, pitch 9, front
    // -22.5, hind -40. The modulo blends the last row back into the first. The phase must not be
    // negative, as the position is converted to an unsigned index.
    const double position = phase / (2 * pi) * count;
    const double blend = position - std::floor(position);
    const HarePose &from = harePoses[std::size_t(position) % count];
    const HarePose &to = harePoses[(std::size_t(position) + 1) % count];
    const auto mix = [&](double a, double b) { return a + (b - a) * blend; };
    return {mix(from.y, to.y), mix(from.pitch, to.pitch), mix(from.front, to.front),
            mix(from.hind, to.hind)};
}

void drawHare(Sketch &s, double phase)
{
    const HarePose pose = harePose(phase);
    QPainter &painter = s.painter();
    // Moves the origin to the body's centre and then turns about it, so everything below is given
    // relative to the body and tilts with it.
    painter.translate(34, pose.y);
    painter.rotate(pose.pitch);
    const auto frontLeg = [&](QPointF shoulder, double angle, QRgb fur) {
        const QPointF elbow = reach(shoulder, 6, angle);
        s.limb({shoulder, elbow, reach(elbow, 6, angle + 10)}, 3, fur);
    };
    const auto hindLeg = [&](QPointF hip, double angle, QRgb fur) {
        // The two parts lie 90 degrees apart, at angle - 30 and angle + 60, which keeps the hock
        // sharply bent at every reach.
        const QPointF hock = reach(hip, 8, angle - 30);
        s.limb({hip, hock, reach(hock, 10, angle + 60)}, 3, fur);
        s.ellipse(hip, 6, 5, fur);
    };

    // The far legs run 15 degrees ahead of the near ones instead of half a cycle apart, because in
    // a gallop each pair moves together; the offset keeps them visible.
    frontLeg(QPointF(9, 3), pose.front + 15, ink::brown);
    hindLeg(QPointF(-8, 2), pose.hind + 15, ink::brown);
    s.ellipse(QPointF(0, 0), 14, 8, ink::tan);
    s.ellipse(QPointF(-14, -3), 3.5, 3.5, ink::cream);
    s.ellipse(QPointF(4, 4), 8, 3, ink::cream);
    const QPointF head(14, -6);
    for (double lift : {25.0, 40.0}) {
        // Each ear turns about its own root on the head. Without the restore the second rotation
        // would add to the first, and the head would be drawn in the ear's coordinates.
        painter.save();
        painter.translate(head + QPointF(-2, -3));
        painter.rotate(lift);
        s.ellipse(QPointF(-8, 0), 9, 2.5, ink::tan);
        s.line({QPointF(-14, 0), QPointF(-4, 0)}, 1, ink::pink);
        painter.restore();
    }
    s.ellipse(head, 6, 5, ink::tan);
    s.dot(head + QPointF(2, -1), 1.2, ink::outline);
    s.dot(head + QPointF(6, 1), 1, ink::pink);
    hindLeg(QPointF(-8, 2), pose.hind, ink::tan);
    frontLeg(QPointF(9, 3), pose.front, ink::tan);
}

} // namespace

// The order matters: the program writes the first entry as 1.gif and the sixth as 6.gif. Each size
// belongs to the fixed coordinates in its drawing function, so changing one alone clips or
// misplaces the figure.
QList<Animation> runnerAnimations()
{
    return {
        animate({55, 55}, 4, 10, 0, drawMan),
        animate({55, 55}, 6, 10, 0, drawCreature),
        animate({57, 50}, 10, 3, 9999, drawKnight),
        animate({55, 55}, 10, 1, 0, drawBat),
        animate({70, 42}, 10, 5, 1000, drawLizard),
        animate({68, 55}, 8, 0, 0, drawHare),
    };
}

} // namespace artgen
