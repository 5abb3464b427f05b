// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

namespace tarvenna::support {

// Types text key by key, as a player does. QTest::keyClicks knows only ASCII keys; the game's
// texts are Cyrillic, so each character goes in as a key event carrying its text.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Selects what the box shows and types over it.
inline void typeOver(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    typeText(edit, text);
}

} // namespace tarvenna::support
