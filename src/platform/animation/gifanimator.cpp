// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation/gifanimator.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

namespace tarvenna {

namespace {

// An empty label in the lane's colour, as a place label before its runner finishes, looks just
// like the lane: the runner crosses it as it crosses the lane.
bool looksLikeTheLane(const QWidget *control, const QBrush &lane)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    return label && label->text().isEmpty() && label->pixmap().isNull() && !label->movie() &&
           label->frameShape() == QFrame::NoFrame &&
           (!label->autoFillBackground() ||
            label->palette().brush(label->backgroundRole()) == lane);
}

} // namespace

GifAnimator::GifAnimator(FrameClock &clock, QWidget *parent) : QWidget(parent), clock_(clock)
{
    followLane();
}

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
    drawnFrames_.clear(); // they may read the old picture's memory
    picture_ = std::move(picture);
    frame_ = 0;
    makeDrawnFrames();
    applyAutoSize();
    restartTiming();
    update();
    if (picture_.hasFramesToCome())
        QMetaObject::invokeMethod(this, &GifAnimator::decodeRestUnlessOnShow, Qt::QueuedConnection);
}

void GifAnimator::decodeRestUnlessOnShow()
{
    if (!isVisible())
        decodeRestOfPicture(); // no paint comes to wait for
}

// The frame on show and its timing stay: the first frame was timed as one of several.
void GifAnimator::decodeRestOfPicture()
{
    if (!picture_.hasFramesToCome())
        return;
    picture_.decodeRest();
    makeDrawnFrames();
    if (picture_.frames().size() < 2)
        restartTiming(); // damage left it one frame: it stays still
}

void GifAnimator::enableAutoSize()
{
    autoSize_ = true;
}

void GifAnimator::restartTiming()
{
    const auto &frames = picture_.frames();
    if (animate_ && (frames.size() > 1 || picture_.hasFramesToCome()))
        clock_.start(this, frames[frame_].displayMs);
    else
        clock_.stop(this);
}

int GifAnimator::showNextFrame()
{
    frame_ = (frame_ + 1) % drawnFrames_.size();
    update();
    return picture_.frames()[frame_].displayMs;
}

void GifAnimator::applyAutoSize()
{
    if (autoSize_ && !picture_.isEmpty())
        resize(picture_.screenSize());
}

void GifAnimator::makeDrawnFrames()
{
    const qreal ratio = devicePixelRatioF();
    drawnFrames_.clear();
    drawnFrames_.reserve(picture_.frames().size());
    for (const GifFrame &frame : picture_.frames()) {
        QImage drawn;
        if (ratio == 1.0) {
            drawn = frame.opaque
                        ? QImage(frame.image.constBits(), frame.image.width(), frame.image.height(),
                                 frame.image.bytesPerLine(), QImage::Format_RGB32)
                        : frame.image;
        } else {
            // Scaled once here rather than on every paint; nearest-pixel keeps the drawing crisp.
            drawn = frame.image.scaled(frame.image.size() * ratio, Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation);
            if (frame.opaque)
                drawn.reinterpretAsFormat(QImage::Format_RGB32);
            drawn.setDevicePixelRatio(ratio);
        }
        drawnFrames_.push_back(std::move(drawn));
    }
}

// Qt fills an auto-filled widget with its palette's brush, which the runner inherits from its
// lane, and paints nothing beneath an opaque one. On any other lane the runner is transparent and
// Qt paints the lane and its controls beneath it first.
void GifAnimator::followLane()
{
    const QWidget *lane = parentWidget();
    const QBrush &fill = palette().brush(backgroundRole());
    setAutoFillBackground(lane && lane->autoFillBackground() &&
                          fill == lane->palette().brush(lane->backgroundRole()) &&
                          fill.style() == Qt::SolidPattern && fill.isOpaque());
}

bool GifAnimator::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        followLane();
    return QWidget::event(event);
}

void GifAnimator::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        followLane();
    QWidget::changeEvent(event);
}

std::vector<QWidget *> GifAnimator::controlsBeneath(const QRect &place) const
{
    std::vector<QWidget *> beneath;
    if (!autoFillBackground())
        return beneath; // Qt paints them
    for (QObject *child : parentWidget()->children()) {
        if (child == this)
            break; // later children lie above
        auto *control = qobject_cast<QWidget *>(child);
        if (control && !control->isWindow() && !control->isHidden() &&
            control->geometry().intersects(place) &&
            !looksLikeTheLane(control, palette().brush(backgroundRole())))
            beneath.push_back(control);
    }
    return beneath;
}

// What lies beneath is put together in one opaque picture, the lane's colour and then each
// control in its stacking order, as Qt puts the window together: a control drawn straight onto
// the runner's painter would be clipped to its place in the window, and text drawn onto a
// transparent picture blends otherwise than onto the lane. Null where nothing lies beneath.
QPixmap GifAnimator::controlsBeneathPicture(const QRect &bounds) const
{
    const std::vector<QWidget *> beneath = controlsBeneath(geometry());
    if (beneath.empty())
        return {};
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(bounds.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(palette().color(backgroundRole()));
    for (QWidget *control : beneath)
        control->render(&picture, control->pos() - pos() - bounds.topLeft(), QRegion(),
                        QWidget::DrawChildren);
    return picture;
}

// Qt moves an opaque widget by blitting what it last painted; over a control, at the old place
// or the new, that picture is wrong at the new place, so the runner is painted afresh.
void GifAnimator::moveEvent(QMoveEvent *event)
{
    if (!controlsBeneath(geometry()).empty() ||
        !controlsBeneath(QRect(event->oldPos(), size())).empty())
        update();
    QWidget::moveEvent(event);
}

// Painted one rectangle of the region at a time. Over a clip of several rectangles, as a runner
// with controls above it has, Qt's raster engine shares a large drawing out among the threads of
// a pool and waits for them; where no thread can be made, as under a memory limit, it would wait
// forever. Within one rectangle it copies or blends on this thread.
void GifAnimator::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect bounds = event->region().boundingRect();
    const QPixmap beneath = controlsBeneathPicture(bounds);
    if (!drawnFrames_.empty() && drawnFrames_.front().devicePixelRatio() != devicePixelRatioF())
        makeDrawnFrames();
    for (const QRect &rect : event->region()) {
        painter.setClipRect(rect);
        if (!beneath.isNull())
            painter.drawPixmap(bounds.topLeft(), beneath);
        if (!drawnFrames_.empty())
            painter.drawImage(0, 0, drawnFrames_[frame_]);
    }
    if (picture_.hasFramesToCome())
        QMetaObject::invokeMethod(this, &GifAnimator::decodeRestOfPicture, Qt::QueuedConnection);
}

} // namespace tarvenna
