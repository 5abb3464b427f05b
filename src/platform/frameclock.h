#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

class QWidget;

namespace tarvenna {

class GifAnimator;

// One clock drives the frames of every runner on a window. Frames that fall due together change
// in one pass, so the window repaints and flushes once for all of them. The clock keeps no timer
// armed while nothing animates, and pauses while its window is minimised or hidden.
class FrameClock : public QObject {
    Q_OBJECT
public:
    using TimeSource = std::function<qint64()>; // monotonic milliseconds

    // Without a time source the clock reads a monotonic timer; tests pass a fake one.
    explicit FrameClock(QObject *parent = nullptr, TimeSource now = {});

    qint64 now() const { return now_(); }

    // Pause while the window is minimised or hidden; on return each runner resumes from the
    // frame it was showing.
    void followWindow(QWidget *window);
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }

    // True while a wake-up is armed.
    bool isTicking() const { return timer_.isActive(); }

    // Advances every runner whose frame is due by now(). The clock's own timer calls it; a test
    // with a fake time source calls it after moving time on.
    void processDue();

private:
    friend class GifAnimator;
    void schedule(GifAnimator *animator, qint64 dueMs);
    void cancel(GifAnimator *animator);
    void rearm();
    bool eventFilter(QObject *watched, QEvent *event) override;

    TimeSource now_;
    QTimer timer_;
    std::map<GifAnimator *, qint64> due_;
    bool paused_ = false;
};

} // namespace tarvenna
