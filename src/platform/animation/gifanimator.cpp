// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation/gifanimator.h"

#include <QPainter>

namespace tarvenna {

// No background and no opaque painting: Qt draws the lane and its labels first, so what the
// frame leaves transparent shows them.
GifAnimator::GifAnimator(FrameClock &clock, QWidget *parent) : QWidget(parent), clock_(clock) {}

GifAnimator::~GifAnimator()
{
    clock_.stop(this);
}

void GifAnimator::setLeft(int left)
{
    move(left, y());
    applyAutoSize();
}

void GifAnimator::setTop(int top)
{
    move(x(), top);
    applyAutoSize();
}

void GifAnimator::setAnimate(bool on)
{
    if (on == animate_)
        return;
    animate_ = on;
    restartTiming();
    if (!on) {
        applyAutoSize();
        update();
    }
}

void GifAnimator::setPicture(GifPicture picture)
{
    picture_ = std::move(picture);
    frame_ = 0;
    makePixmaps();
    applyAutoSize();
    restartTiming();
    update();
}

void GifAnimator::enableAutoSize()
{
    autoSize_ = true;
}

void GifAnimator::restartTiming()
{
    const auto &frames = picture_.frames();
    if (animate_ && frames.size() > 1)
        clock_.start(this, frames[frame_].displayMs);
    else
        clock_.stop(this);
}

int GifAnimator::showNextFrame()
{
    frame_ = (frame_ + 1) % int(pixmaps_.size());
    update();
    return picture_.frames()[frame_].displayMs;
}

void GifAnimator::applyAutoSize()
{
    if (autoSize_ && !picture_.isEmpty())
        resize(picture_.screenSize());
}

void GifAnimator::makePixmaps()
{
    const qreal ratio = devicePixelRatioF();
    pixmaps_.clear();
    pixmaps_.reserve(picture_.frames().size());
    for (const GifFrame &frame : picture_.frames()) {
        // Scaled once here rather than on every paint; nearest-pixel keeps the drawing crisp.
        QPixmap pixmap = QPixmap::fromImage(
            ratio == 1.0 ? frame.image
                         : frame.image.scaled(frame.image.size() * ratio, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation));
        pixmap.setDevicePixelRatio(ratio);
        pixmaps_.push_back(std::move(pixmap));
    }
}

void GifAnimator::paintEvent(QPaintEvent *)
{
    if (pixmaps_.empty())
        return;
    if (pixmaps_.front().devicePixelRatio() != devicePixelRatioF())
        makePixmaps();
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmaps_[frame_]);
}

} // namespace tarvenna
