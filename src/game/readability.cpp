// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/readability.h"

#include <algorithm>
#include <cmath>

namespace tarvenna::readability {

namespace {

// The least contrast the web accessibility guidelines ask of normal text.
constexpr double ReadableContrast = 4.5;

// The result runs from 0 for black to 1 for white; alpha plays no part.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve before weighting: a channel of 0.5 comes to about 0.21.
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = luminance(a), second = luminance(b);
    // The 0.05 keeps the divisor above zero for black.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor readableTextColour(const QColor &system, const QColor &lane)
{
    if (contrastRatio(system, lane) >= ReadableContrast)
        return system;
    const QColor black(Qt::black), white(Qt::white);
    // The two ratios multiply to 21, so the larger is at least 4.58 and passes the threshold too;
    // a tie gives black.
    return contrastRatio(black, lane) >= contrastRatio(white, lane) ? black : white;
}

} // namespace tarvenna::readability
