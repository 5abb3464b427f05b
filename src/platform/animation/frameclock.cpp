// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation/frameclock.h"

#include <algorithm>
#include <vector>

namespace tarvenna {

namespace {

// Steps many clients' frames from one single-shot timer. start() and stop() edit a map of due
// times, processDue() advances the clients that are due, and rearm() then sets the timer for the
// earliest entry. Entries are in frame time, which stands still during a pause, so pausing
// rewrites none. Rounding goes up to the grid: 120 becomes 150, 100 stays.
qint64 onGrid(qint64 ms)
{
    return (ms + FrameClock::GridMs - 1) / FrameClock::GridMs * FrameClock::GridMs;
}

} // namespace

FrameClock::FrameClock(TimeSource now)
    : now_(now ? std::move(now) : monotonicMilliseconds())
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::processDue);
}

void FrameClock::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    if (paused)
        pausedAt_ = now();
    else
        pausedTotal_ += now() - pausedAt_;
    paused_ = paused;
    rearm();
}

qint64 FrameClock::frameTime() const
{
    // Paused at 1000 after 200 ms of earlier pauses, this reads 800 until the pause ends.
    return (paused_ ? pausedAt_ : now()) - pausedTotal_;
}

void FrameClock::start(FrameClient *client, int displayMs)
{
    // Replaces the due time of a client already running.
    due_[client] = onGrid(frameTime() + displayMs);
    rearm();
}

void FrameClock::stop(FrameClient *client)
{
    if (due_.erase(client) > 0)
        rearm();
}

void FrameClock::processDue()
{
    if (paused_)
        return;
    const qint64 time = frameTime();
    std::vector<FrameClient *> dueNow;
    for (const auto &[client, due] : due_) {
        if (due <= time)
            dueNow.push_back(client);
    }
    for (FrameClient *client : dueNow) {
        const int displayMs = client->showNextFrame();
        qint64 &due = due_.at(client);
        // Each frame is timed from when the last one was due, so runners stay in step; a
        // runner left a whole frame behind (a busy thread) starts afresh instead of racing.
        due += displayMs;
        // Due at 100 with 100 ms frames, a pass at 260 finds 200 already past and sets 400.
        if (due <= time)
            due = onGrid(time + displayMs);
    }
    rearm();
}

void FrameClock::rearm()
{
    if (paused_ || due_.empty()) {
        timer_.stop();
        return;
    }
    const auto earliest = std::min_element(due_.begin(), due_.end(), [](auto &a, auto &b) {
        return a.second < b.second;
    });
    // An overdue entry gives 0, not a negative interval.
    timer_.start(int(std::max<qint64>(0, earliest->second - frameTime())));
}

} // namespace tarvenna
