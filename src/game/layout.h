// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <cstddef>

// Where everything stands in the window, in pixels at 96 dots per inch: the one table of the
// window's geometry. The window builds its controls from it and the fitted font takes its slots
// from it, so a control moved here is moved for both.
namespace tarvenna::layout {

constexpr int LaneCount = 6;
// A lane's place in a table of one entry per lane, lane 1 first.
constexpr std::size_t laneIndex(int lane)
{
    return static_cast<std::size_t>(lane - 1);
}
constexpr int WindowWidth = 771;
constexpr int WindowHeight = 434;

// The header band, by the controls' designer names. Labels size themselves to their text, so
// only their top-left corners are fixed.
constexpr QRect start{0, 8, 105, 22};
constexpr QPoint Label1{224, 8};  // the credits
constexpr QPoint Label2{144, 8};  // "Ваши кредиты:", the credits' caption
constexpr QPoint Label3{144, 24}; // "Выигрышь: ", the winnings' caption
constexpr QPoint Label4{216, 24}; // the winnings of the last race
constexpr QPoint Label5{224, 64}; // "Позиция", the places' column header after a race
constexpr QPoint Label6{712, 64}; // "Время", the times' column header after a race
constexpr QPoint Label7{440, 8};  // "Выберите скин:", the skin selector's caption
constexpr QRect ComboBox1{440, 24, 177, 21};

// The start and finish lines where the standard skin draws them; a skin moves them sideways.
constexpr QRect Panel2{72, 89, 3, 354};
constexpr QRect Panel1{635, 89, 3, 354};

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

// Within a lane's strip: the left edges of the place and time labels, and the stake box.
constexpr int PlaceLeft = 240;
constexpr int TimeLeft = 720;
constexpr QRect StakeBox{320, 16, 145, 21};

constexpr QRect strip(const LaneLayout &lane)
{
    return {0, lane.top, WindowWidth, lane.height};
}

// A text the window shows in a slot the layout fixes: the text must be no wider and no taller.
struct TextSlot {
    QString text;
    int width;
    int height;
};

// Every text whose room the table fixes, with that room: each caption ends where the number
// beside it begins, the header's rows stay apart, a race time fits between its lane's label row
// and the strip's bottom and before the window's edge, and the buttons' and boxes' texts fit
// inside their controls' frames. The skin names are the skin table's, whatever it holds.
QList<TextSlot> textSlots(const QStringList &skinNames);

// Where the frame of the window, of this size with its title bar and borders, goes on a screen
// whose free area (without panels and docks) is available: centred on it, and so wholly on it
// where it fits; where it does not, with its top-left corner at the area's, so that the title,
// the header and START stay in sight. The frame and not the window alone: centred without its
// title bar, the window stood low, and on a small screen its bottom fell off.
constexpr QPoint placement(QSize frame, QRect available)
{
    const QPoint centred = available.center() - QRect(QPoint(), frame).center();
    return {std::max(centred.x(), available.left()), std::max(centred.y(), available.top())};
}

} // namespace tarvenna::layout
