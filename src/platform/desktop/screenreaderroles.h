// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace tarvenna {

// Gives a widget the role a screen reader presents it by, where Qt's default misleads one. A
// plain QFrame, for one, is told as a "frame", a window of its own: Orca then takes a box inside
// it for a box in a window in the background and says nothing as the focus reaches it. Set before
// anything asks for the widget's accessible interface, which Qt makes once and keeps.
void setScreenReaderRole(QWidget *widget, QAccessible::Role role);

// A notification that only a screen reader perceives: a widget of no size, drawn nowhere, whose
// every announce() is told once as it happens, wherever the focus is. Orca presents a
// notification as it is shown; a change to another object's name or description it would speak
// only on the object with the focus, and with Qt 6.4 not even there, since Qt sends the object in
// place of its new text. A notice holds its text until the next announce(), so one notice serves
// one thing told at a time, and things told at once each take their own.
class Notice final : public QWidget {
public:
    explicit Notice(QWidget *parent);

    void announce(const QString &text);
};

} // namespace tarvenna
