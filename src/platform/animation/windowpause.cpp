// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation/windowpause.h"

#include "platform/animation/frameclock.h"

#include <QEvent>
#include <QWidget>

namespace tarvenna {

// Keeps a frame clock's paused state in step with a window: the state is read once when following
// starts, then again on each show, hide or window state change. The filter passes events on
// instead of consuming them.
void WindowPause::follow(QWidget *window)
{
    window->installEventFilter(this);
    followState(window);
}

bool WindowPause::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        followState(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPause::followState(const QWidget *window)
{
    clock_.setPaused(window->isMinimized() || !window->isVisible());
}

} // namespace tarvenna
