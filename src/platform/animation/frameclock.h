// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/animation/timesource.h"

#include <QObject>
#include <QTimer>
#include <map>

namespace tarvenna {

// What a frame clock drives: anything that steps through frames, each on show for its own time.
class FrameClient {
public:
    // Shows the next frame and returns how long, in ms, it stays on show.
    virtual int showNextFrame() = 0;

protected:
    ~FrameClient() = default;
};

// One clock drives the frames of every runner on a window. Frames that fall due together change
// in one pass, so the window repaints and flushes once for all of them. The clock keeps no timer
// armed while nothing animates, and none while paused.
//
// A client set going shows its first frame until the next 50 ms mark of the clock's time, at
// least for that frame's display time; later frames follow at their own display times. No
// frame shows for less than 50 ms, so every runner whose frames last a multiple of 50 ms
// changes on the same marks as the others, however far apart they were set going: the six
// runners wake the window 20 times a second, not once for each of them.
//
// Clients stop themselves before they go, so the clock must outlive them.
class FrameClock : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 GridMs = 50;

    // Without a time source the clock reads a monotonic timer; tests pass a fake one.
    explicit FrameClock(TimeSource now = {});

    qint64 now() const { return now_(); }

    // Shows the client's frame for displayMs from now, then keeps it stepping until stop().
    void start(FrameClient *client, int displayMs);
    void stop(FrameClient *client);

    // Time stands still for the clients while paused: on return each shows the frame it was
    // showing for the rest of its time.
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }

    // True while a wake-up is armed.
    bool isTicking() const { return timer_.isActive(); }
    // How far ahead, in ms, the armed wake-up was set when it was armed; -1 when none is armed.
    int wakeUpDelay() const { return timer_.isActive() ? timer_.interval() : -1; }

    // Advances every client whose frame is due by now(). The clock's own timer calls it; a test
    // with a fake time source calls it after moving time on.
    void processDue();

private:
    // The clients' time: the clock's time less every pause so far.
    qint64 frameTime() const;
    void rearm();

    TimeSource now_;
    QTimer timer_;
    std::map<FrameClient *, qint64> due_; // in frame time, on the grid
    bool paused_ = false;
    qint64 pausedAt_ = 0;    // clock time the pause began
    qint64 pausedTotal_ = 0; // clock time spent in pauses that have ended
};

} // namespace tarvenna
