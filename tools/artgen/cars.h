// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gifwriter.h"
#include "sketch.h"

#include <QList>

namespace artgen {

enum class CarBody { Sedan, Racer, Beetle, Jeep, Van, Roadster };

struct CarStyle {
    CarBody body;
    QRgb paint;
    QRgb trim;
};

// A car picture's size. A car is low enough to stand at the car skin's runner Top of 30 inside
// the narrowest lane (54 pixels) without being clipped.
inline constexpr QSize carSize(70, 24);

// A little car seen from the side, heading right, in a box of carSize. `phase` turns the wheels,
// bounces the body and drifts the exhaust.
void drawCar(Sketch &s, const CarStyle &style, double phase);

// The six cars of the car skin, lane 1 first.
QList<Animation> carAnimations();

} // namespace artgen
