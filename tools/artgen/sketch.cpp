// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch.h"

#include "palette.h"

#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace artgen {

// Sine feeds x and cosine feeds y because y grows downwards in the image: 0 degrees gives (0,
// length), 90 gives (length, 0), and a negative angle swings to the left.
QPointF reach(QPointF from, double length, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return from + QPointF(std::sin(radians), std::cos(radians)) * length;
}

Sketch::Sketch(QSize size, Edges edges)
    : image_(size, QImage::Format_ARGB32_Premultiplied)
{
    // A QImage made from a size holds uninitialised pixels, so it is cleared before any painting.
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, edges == Edges::Smooth);
}

static QPen roundPen(QRgb colour, double width)
{
    return QPen(QColor::fromRgb(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the same polyline twice. The outline pen is 2 wider, so a limb of width 6 keeps a rim of 1
// on each side once the fill covers the middle.
void Sketch::limb(std::initializer_list<QPointF> joints, double width, QRgb fill)
{
    const QPolygonF path(joints);
    painter_.setPen(roundPen(ink::outline, width + 2));
    painter_.drawPolyline(path);
    painter_.setPen(roundPen(fill, width));
    painter_.drawPolyline(path);
}

void Sketch::shape(const QPainterPath &path, QRgb fill)
{
    painter_.setPen(roundPen(ink::outline, 1));
    painter_.setBrush(QColor::fromRgb(fill));
    painter_.drawPath(path);
}

void Sketch::ellipse(QPointF centre, double rx, double ry, QRgb fill)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    shape(path, fill);
}

void Sketch::polygon(std::initializer_list<QPointF> points, QRgb fill)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    // Without the closing edge the fill would still be closed, but the outline would have a gap
    // between the last point and the first.
    path.closeSubpath();
    shape(path, fill);
}

void Sketch::taperedLimb(const QList<QPointF> &points, double fromWidth, double toWidth, QRgb fill)
{
    // All outlines first, so that no segment's outline cuts across the fill of the one before.
    const auto widthAt = [&](qsizetype segment) {
        // Five points from width 8 to 4 give segments of 7, 6, 5 and 4. With fewer than two points
        // neither loop runs, so the division by zero is never reached.
        return fromWidth + (toWidth - fromWidth) * double(segment) / double(points.size() - 1);
    };
    for (qsizetype i = 1; i < points.size(); ++i) {
        painter_.setPen(roundPen(ink::outline, widthAt(i) + 2));
        painter_.drawLine(points[i - 1], points[i]);
    }
    for (qsizetype i = 1; i < points.size(); ++i) {
        painter_.setPen(roundPen(fill, widthAt(i)));
        painter_.drawLine(points[i - 1], points[i]);
    }
}

void Sketch::line(std::initializer_list<QPointF> points, double width, QRgb colour)
{
    painter_.setPen(roundPen(colour, width));
    painter_.drawPolyline(QPolygonF(points));
}

void Sketch::dot(QPointF centre, double radius, QRgb colour)
{
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QColor::fromRgb(colour));
    painter_.drawEllipse(centre, radius, radius);
}

QImage Sketch::finish()
{
    // Painting has to end before the image is handed out, so nothing can be drawn on the sketch
    // afterwards.
    painter_.end();
    return image_;
}

Animation animate(QSize screen, int frameCount, int delayCentiseconds, int loopCount,
                  const std::function<void(Sketch &, double phase)> &draw)
{
    Animation animation{screen, delayCentiseconds, loopCount, {}};
    for (int frame = 0; frame < frameCount; ++frame) {
        Sketch sketch(screen);
        // Dividing by frameCount stops one step short of a full turn: 8 frames run from 0 to 7/4
        // pi, and the loop back to frame 0 supplies the last step without a repeated picture.
        draw(sketch, 2 * std::numbers::pi * frame / frameCount);
        animation.frames.append(sketch.finish());
    }
    return animation;
}

} // namespace artgen
