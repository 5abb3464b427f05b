// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>

namespace tarvenna::support {

// What a stake pays for each place, 1st to 6th, in multiples of the stake: the rule written out
// once more, apart from the game's own, so that a test of the books does not lean on the code it
// checks. The real-window suite reads its numbers from this line too.
constexpr std::array<int, 6> PlacePays = {3, 2, 1, -1, -1, -1};

// What a stake on a lane of that place wins (or, below zero, costs); a lane without a place pays
// nothing.
inline qint64 expectedPayout(const QString &place, qint64 stake)
{
    bool isNumber = false;
    const int placed = place.toInt(&isNumber);
    if (!isNumber || placed < 1 || placed > int(PlacePays.size()))
        return 0;
    return PlacePays[std::size_t(placed - 1)] * stake;
}

} // namespace tarvenna::support
