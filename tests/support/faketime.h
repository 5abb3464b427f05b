// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/animation/frameclock.h"

namespace tarvenna::support {

// Time for a frame clock that moves only when the test says so.
class FakeTime {
public:
    TimeSource source()
    {
        return [this] { return nowMs; };
    }

    // Moves time on and lets the clock change every frame that has fallen due by then.
    void advanceTo(qint64 ms, FrameClock &clock)
    {
        nowMs = ms;
        clock.processDue();
    }

    qint64 nowMs = 0;
};

} // namespace tarvenna::support
