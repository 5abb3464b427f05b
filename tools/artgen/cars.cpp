// SPDX-License-Identifier: GPL-3.0-or-later
#include "cars.h"

#include "palette.h"

#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

// Draws six side-view cars in code and turns each into a looping animation. For a given phase,
// drawCar paints the exhaust first, then the body, then the two wheels on top. drawBody holds the
// artwork for each car body and returns the wheel positions, which ties the wheels to the shape
// they belong to. Everything that moves derives from one phase in radians, so a full turn of 2 pi
// brings the picture back to its start. carAnimations pairs each body with its colours and hands
// drawCar to animate as the frame painter.
constexpr double pi = std::numbers::pi;

// A tyre with a hubcap and one tread mark, which shows the wheel turning.
void drawWheel(Sketch &s, QPointF centre, double radius, double turn)
{
    // The tread mark sits at 0.7 of the radius, between the hubcap's edge at 0.5 and the rim, so
    // it must be drawn after both. The turn is in degrees.
    s.ellipse(centre, radius, radius, ink::tyre);
    s.ellipse(centre, radius * 0.5, radius * 0.5, ink::silver);
    s.dot(reach(centre, radius * 0.7, -turn), radius * 0.2, ink::smoke);
}

// Two puffs leave the exhaust, drift back and swell; one leaves as the other is half way.
void drawExhaust(Sketch &s, QPointF pipe, double phase)
{
    for (double offset : {0.0, 0.5}) {
        // Age runs from 0 up to 1 and wraps. At phase 0 the ages are 0 and 0.5; at pi they have
        // swapped, so the loop has no jump. At age 0.5 a puff is 4 left of the pipe and 1 above
        // it, with radii 2.5 and 2.25. A negative phase would give negative ages, because fmod
        // keeps the sign.
        const double age = std::fmod(phase / (2 * pi) + offset, 1.0);
        s.ellipse(pipe + QPointF(-1 - 6 * age, -2 * age), 1.5 + 2 * age, 1.5 + 1.5 * age, ink::smoke);
    }
}

QPainterPath closedPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// Coordinates are in the 64-pixel car box, without the bounce. Centre plus radius sets the road
// level: 18 + 5 and the jeep's 17 + 6 both give 23.
struct Wheels {
    double rearX;
    double frontX;
    double centreY;
    double radius;
};

// Draws the body and its details with the body's bounce applied; returns where the wheels go.
Wheels drawBody(Sketch &s, const CarStyle &style)
{
    switch (style.body) {
    case CarBody::Sedan:
        s.shape(closedPath({{5, 18}, {4, 11}, {10, 10}, {18, 9}, {23, 3}, {40, 3}, {46, 9}, {58, 11},
                            {61, 13}, {61, 18}}),
                style.paint);
        s.polygon({{24, 5}, {31, 5}, {31, 9}, {20, 9}}, ink::skyBlue);
        s.polygon({{33, 5}, {39, 5}, {43, 9}, {33, 9}}, ink::skyBlue);
        s.line({{32, 10}, {32, 17}}, 1, style.trim);
        s.dot({59, 13}, 1.5, ink::yellow);
        s.dot({5.5, 12.5}, 1.2, ink::darkRed);
        return {16, 49, 18, 5};
    case CarBody::Racer:
        s.limb({{6, 12}, {6, 7}}, 1, style.trim);
        s.polygon({{1, 5}, {11, 5}, {11, 8}, {1, 8}}, style.trim);
        s.shape(closedPath({{3, 17}, {3, 13}, {9, 11}, {24, 11}, {27, 8}, {36, 8}, {40, 11}, {58, 13},
                            {62, 15}, {62, 17}}),
                style.paint);
        s.ellipse({31, 7}, 3.5, 3.5, ink::yellow);
        s.line({{32, 7}, {34, 7}}, 1, ink::outline);
        s.ellipse({46, 14}, 2.5, 2.5, ink::offWhite);
        return {13, 52, 18, 5.5};
    // The braces give the path its own scope; without them the later case labels would jump past
    // its initialisation, which C++ forbids.
    case CarBody::Beetle: {
        QPainterPath dome;
        dome.moveTo(5, 18);
        dome.cubicTo(4, 6, 20, 1, 33, 2);
        dome.cubicTo(48, 2, 58, 8, 60, 18);
        dome.closeSubpath();
        s.shape(dome, style.paint);
        s.shape(closedPath({{22, 5}, {31, 4}, {31, 10}, {17, 10}}), ink::skyBlue);
        s.shape(closedPath({{34, 4}, {42, 5}, {48, 10}, {34, 10}}), ink::skyBlue);
        s.line({{11, 13}, {54, 13}}, 1, style.trim);
        s.dot({57, 13}, 1.5, ink::yellow);
        return {16, 48, 18, 5};
    }
    case CarBody::Jeep:
        // The spare wheel comes before the body, which hides its right side. Its turn is fixed at
        // 0, and it bounces with the body.
        drawWheel(s, {5, 11}, 4, 0);
        s.line({{24, 9}, {26, 2}, {36, 2}, {38, 9}}, 1, style.trim);
        s.ellipse({32, 4}, 2.5, 2.5, ink::skin);
        s.shape(closedPath({{7, 17}, {7, 8}, {44, 8}, {47, 3}, {49, 3}, {49, 9}, {60, 10}, {61, 17}}),
                style.paint);
        s.line({{27, 10}, {27, 16}}, 1, style.trim);
        s.dot({58, 12}, 1.5, ink::yellow);
        return {18, 49, 17, 6};
    case CarBody::Van:
        s.shape(closedPath({{4, 18}, {4, 3}, {44, 3}, {53, 9}, {61, 11}, {61, 18}}), style.paint);
        s.polygon({{45, 5}, {51, 9}, {45, 9}}, ink::skyBlue);
        s.polygon({{10, 5}, {20, 5}, {20, 9}, {10, 9}}, ink::skyBlue);
        s.polygon({{24, 5}, {34, 5}, {34, 9}, {24, 9}}, ink::skyBlue);
        s.line({{4, 12}, {61, 12}}, 1, style.trim);
        s.dot({59, 13}, 1.5, ink::yellow);
        return {15, 50, 18, 5};
    case CarBody::Roadster:
        s.shape(closedPath({{3, 17}, {4, 12}, {20, 10}, {27, 5}, {36, 5}, {42, 10}, {60, 12}, {62, 14},
                            {62, 17}}),
                style.paint);
        s.polygon({{28, 7}, {35, 7}, {39, 10}, {25, 10}}, ink::skyBlue);
        s.line({{6, 13}, {60, 14}}, 1, ink::offWhite);
        s.dot({60, 14}, 1.2, ink::yellow);
        return {15, 50, 18, 5};
    }
    // Reached only by a value outside the cases above; the wheels then get zero radius.
    return {};
}

} // namespace

void drawCar(Sketch &s, const CarStyle &style, double phase)
{
    // The first shift stays in force on return, so a further call needs the painter reset.
    QPainter &painter = s.painter();
    // The body is drawn in a 64-pixel box that leaves room behind it for the exhaust.
    painter.translate(carSize.width() - 64, 0);
    drawExhaust(s, {4, 16}, phase);
    painter.save();
    // The body rides up a pixel between bumps; the wheels stay on the road.
    painter.translate(0, -std::round(std::abs(std::sin(phase))));
    // Rounding makes the lift 0 or 1 pixel: 0 at phase 0, 1 at pi / 4, where the sine is 0.71.
    const Wheels wheels = drawBody(s, style);
    painter.restore();
    const double turn = phase * 180 / pi;
    drawWheel(s, {wheels.rearX, wheels.centreY}, wheels.radius, turn);
    drawWheel(s, {wheels.frontX, wheels.centreY}, wheels.radius, turn);
}

QList<Animation> carAnimations()
{
    // The callbacks refer to entries of this local array, so they are valid only until the
    // function returns.
    const CarStyle styles[] = {
        {CarBody::Sedan, ink::red, ink::darkRed},      {CarBody::Racer, ink::blue, ink::navy},
        {CarBody::Beetle, ink::yellow, ink::gold},     {CarBody::Jeep, ink::green, ink::darkGreen},
        {CarBody::Van, ink::orange, ink::rust},        {CarBody::Roadster, ink::purple, ink::darkPurple},
    };
    QList<Animation> cars;
    for (const CarStyle &style : styles)
        cars.append(animate(carSize, 4, 8, 0,
                            [&style](Sketch &s, double phase) { drawCar(s, style, phase); }));
    return cars;
}

} // namespace artgen
