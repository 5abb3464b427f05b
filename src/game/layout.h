// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <algorithm>
#include <array>

// Where everything stands in the window, in pixels at 96 dots per inch.
namespace tarvenna::layout {

constexpr int LaneCount = 6;
constexpr int WindowWidth = 771;
constexpr int WindowHeight = 434;

struct LaneLayout {
    int top;
    int height;
    int labelRow;
    QRect runner;
};

// Lanes from the top down: strip position and height, the row of its labels, and where its
// runner stands at start.
constexpr std::array<LaneLayout, LaneCount> Lanes = {{
    {90, 58, 20, {0, 2, 55, 55}},
    {148, 58, 28, {0, 2, 55, 55}},
    {206, 58, 20, {0, 7, 57, 50}},
    {264, 54, 30, {0, 4, 55, 55}},
    {318, 58, 30, {0, 13, 73, 42}},
    {376, 58, 30, {0, -5, 68, 55}},
}};

// Where a window of this size goes on a screen whose free area (without panels and docks) is
// available: centred on it, but never with its top-left corner above or left of it, so that on a
// screen smaller than the window the title, the header and START stay in sight.
constexpr QPoint placement(QSize window, QRect available)
{
    const QPoint centred = available.center() - QRect(QPoint(), window).center();
    return {std::max(centred.x(), available.left()), std::max(centred.y(), available.top())};
}

} // namespace tarvenna::layout
