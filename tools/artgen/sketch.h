// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gifwriter.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRgb>
#include <QSize>
#include <functional>
#include <initializer_list>

namespace artgen {

// The point `length` away from `from` at `degrees` from straight down, turned towards the
// front: every picture heads to the right, the way the runners race.
QPointF reach(QPointF from, double length, double degrees);

// One frame's canvas and the cartoon strokes the pictures are drawn with. Every shape gets a
// dark outline so that it reads on any lane colour. Runners and cars are drawn without
// antialiasing, so every pixel is either an ink of the palette or untouched.
class Sketch {
public:
    enum class Edges { Crisp, Smooth };

    explicit Sketch(QSize size, Edges edges = Edges::Crisp);
    Sketch(const Sketch &) = delete;
    Sketch &operator=(const Sketch &) = delete;

    // A rounded stroke through the joints, like an arm or a leg.
    void limb(std::initializer_list<QPointF> joints, double width, QRgb fill);
    void shape(const QPainterPath &path, QRgb fill);
    void ellipse(QPointF centre, double rx, double ry, QRgb fill);
    void polygon(std::initializer_list<QPointF> points, QRgb fill);
    // A stroke that thins from `fromWidth` to `toWidth` along the points, like a tail.
    void taperedLimb(const QList<QPointF> &points, double fromWidth, double toWidth, QRgb fill);
    // A stroke without outline, for details inside an outlined shape.
    void line(std::initializer_list<QPointF> points, double width, QRgb colour);
    void dot(QPointF centre, double radius, QRgb colour);

    QPainter &painter() { return painter_; }
    QImage finish();

private:
    QImage image_;
    QPainter painter_;
};

// Draws one cycle of `frameCount` frames; `draw` gets the frame's phase, 0 to 2 pi.
Animation animate(QSize screen, int frameCount, int delayCentiseconds, int loopCount,
                  const std::function<void(Sketch &, double phase)> &draw);

} // namespace artgen
