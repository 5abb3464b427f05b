// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace tarvenna::readability {

// The contrast of two colours as the web accessibility guidelines (WCAG) measure it: 1 for the
// same luminance, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b);

// The text colour for labels on a lane: the system's own, unless it all but vanishes on the
// lane's colour (white on yellow in a dark theme); then black or white, whichever reads better.
QColor readableTextColour(const QColor &system, const QColor &lane);

} // namespace tarvenna::readability
