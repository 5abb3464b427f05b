// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace tarvenna {

class FrameClock;

// Pauses a frame clock while a window is minimised or hidden, or not shown yet: nobody sees the
// runners then, so nothing wakes the program for them. Declared after the clock it pauses, so it
// goes first.
class WindowPause : public QObject {
    Q_OBJECT
public:
    explicit WindowPause(FrameClock &clock) : clock_(clock) {}

    void follow(QWidget *window);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void followState(const QWidget *window);

    FrameClock &clock_;
};

} // namespace tarvenna
