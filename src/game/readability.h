// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace tarvenna::readability {

// The contrast of two colours as the web accessibility guidelines (WCAG) measure it: 1 for the
// same luminance, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b);

// The text colour for labels on a lane: the system's own where it reads at 4.5:1 or better on the
// lane's colour, as the accessibility guidelines ask of normal text; otherwise black or white,
// whichever contrasts more (white on maroon, black on silver).
QColor readableTextColour(const QColor &system, const QColor &lane);

} // namespace tarvenna::readability
