// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/animation/frameclock.h"
#include "platform/pictures/gifpicture.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace tarvenna {

// The animated runner: a GIF picture at a Left/Top position inside its lane, drawn over what lies
// beneath so that transparent pixels show the lane and its labels.
//
// On a lane that fills itself with one colour, the runner paints that colour and the controls
// beneath it itself, then its frame: it is opaque, so a frame change repaints the runner alone
// and a move blits it and repaints only the sliver of the lane it uncovers, never the lane
// beneath it.
class GifAnimator : public QWidget, private FrameClient {
    Q_OBJECT
public:
    // The clock must outlive the runner: the runner leaves it when it goes.
    GifAnimator(FrameClock &clock, QWidget *parent = nullptr);
    ~GifAnimator() override;

    int left() const { return x(); }
    void setLeft(int left);
    int top() const { return y(); }
    void setTop(int top);

    // On: steps through the frames, each for its display time, looping forever; a picture of
    // one frame stays still. Off: the frame on show stays; switching on resumes from it.
    bool animate() const { return animate_; }
    void setAnimate(bool on);

    // Shows a picture already decoded, from its frame 0. A picture with frames still to come is
    // shown on its first frame while they are decoded: at the first turn of the event loop after
    // the runner is first painted, so that they never delay a first paint, or at the first turn
    // of the event loop if the runner is not on show.
    void setPicture(GifPicture picture);
    const GifPicture &picture() const { return picture_; }
    int currentFrame() const { return int(frame_); }

    // Until the window is built the control keeps its described size; from this call on it takes
    // its picture's size whenever the picture changes, the animation stops or it is moved.
    void enableAutoSize();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int showNextFrame() override; // the clock calls it when the frame on show is due
    void restartTiming();
    void decodeRestOfPicture();
    void decodeRestUnlessOnShow();
    void applyAutoSize();
    // The frames as they are drawn at the widget's pixel ratio, made once per picture and again
    // only if the widget moves to a screen of another ratio. At 1:1 they are the picture's own
    // frames, an opaque one read as RGB32 over the same memory, so that each frame is held once.
    void makeDrawnFrames();
    // Opaque exactly while the lane beneath is one solid colour.
    void followLane();
    // The lane's controls made before the runner and shown at a place of the runner's, bottom
    // first, but for those that look just like the lane; none on a lane Qt paints beneath it.
    std::vector<QWidget *> controlsBeneath(const QRect &place) const;
    QPixmap controlsBeneathPicture(const QRect &bounds) const;

    FrameClock &clock_;
    GifPicture picture_;
    std::vector<QImage> drawnFrames_;
    std::size_t frame_ = 0;
    bool animate_ = true;
    bool autoSize_ = false;
};

} // namespace tarvenna
