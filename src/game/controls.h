// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/layout.h"

#include <QFont>
#include <QRect>
#include <QStringList>

class QAbstractButton;
class QColor;
class QFrame;
class QLabel;
class QWidget;

namespace tarvenna {
class DropDownBox;
}

// The window's kinds of control, made as the window's layout describes them.
namespace tarvenna::controls {

// Far above any stake or skin name, and low enough that each keystroke's completion and layout
// stay quick however much is typed or pasted.
constexpr int MaxBoxText = 500;

// The window's font, inherited by every control: near the classic 8-point desktop font, its pixel
// size made as small as it takes for every text to fit its slot in the family the system gives
// for it, so that no caption runs into its neighbour whatever fonts are installed.
QFont windowFont(const QList<layout::TextSlot> &room);

// Sets a label's text; labels size themselves to their text.
void setCaption(QLabel *label, const QString &text);
// Shows a race time in a time label, which keeps one size from its first time on.
void showTime(QLabel *label, const QString &time);
// Shows a button held down for as long as a click takes, without clicking it.
void showPressedAMoment(QAbstractButton *button);
// Sets the colour a widget fills its background with.
void setColour(QWidget *widget, const QColor &colour);

QLabel *createLabel(QWidget *parent, const QString &name, QPoint position,
                    const QString &text = {});
// An editable drop-down box that completes typed text inline from its items.
DropDownBox *createDropDown(QWidget *parent, const QString &name, QRect geometry,
                            const QStringList &items, const QString &text);
// A lane's strip: its background colour and nothing more.
QFrame *createLaneStrip(QWidget *parent, const QString &name, QRect geometry, const QColor &colour);
// The start or finish line: a raised panel in the line's colour.
QFrame *createLine(QWidget *parent, const QString &name, QRect geometry, const QColor &colour);

} // namespace tarvenna::controls
