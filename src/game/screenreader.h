// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/layout.h"

#include <QtGlobal>
#include <array>

class QString;

namespace tarvenna {

class ComponentIndex;
class Notice;

// What a screen reader hears of the window. A sighted player tells by the row which lane a stake
// box, a runner or a place belongs to, and by the layout which caption a number stands beside;
// this gives the same to the ear, without changing anything visible. The window tells it what
// happened; it chooses the words and how they are announced.
class ScreenReader {
public:
    // The window's controls, found by their names as the window finds them.
    explicit ScreenReader(const ComponentIndex &controls);

    // Names and describes every control once, as the window starts; START's description comes
    // with its caption.
    void describeWindow();
    // What START does under its new caption.
    void startCaptionChanged(const QString &caption);
    // A race starts, or a new game: the places are open and the winnings stand for no race.
    void placesOpened();
    void timesCleared();
    // A lane's time runs: its label keeps one name, so a screen reader is not told of every tick.
    void timeRunning(int lane);
    // Told as they happen, each once, wherever the focus is.
    void finished(int lane, int place);
    void raceOver(qint64 winnings, qint64 credits);

private:
    const ComponentIndex &controls_;
    // Each lane's finish has a notice of its own, as several may come in one tick; the race's
    // end has one too.
    std::array<Notice *, layout::LaneCount> finishNotices_{};
    Notice *raceOverNotice_ = nullptr;
};

} // namespace tarvenna
