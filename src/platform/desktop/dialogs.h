// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/gameerror.h"

#include <QObject>
#include <QString>
#include <deque>
#include <exception>
#include <utility>

class QFont;
class QWidget;

namespace tarvenna {

// Breaks each word wider than the width into lines no wider than it, so that wrapping between
// words, as the boxes do, shows every character. Only line breaks are added.
QString withLongWordsBroken(const QString &text, const QFont &font, int width);

// The error box appends a period unless the message already ends in a period or in a character
// that sorts below it (a space, '!', '\'', ')', ',', '-' and the like). Of a message of several
// lines, only the first, its sentence, takes the period: the lines after it name a file.
QString errorBoxText(const QString &message);

// The two modal boxes the game shows. Modal boxes run a nested event loop, so races and
// animations go on behind them. Tests pass a recorder instead.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The error box: stop icon, OK, titled with the application title; errorBoxText's period rule.
    virtual void showError(const QString &message) = 0;
    // The message box: no icon, one OK button that also answers Enter and Esc.
    virtual void showMessage(const QString &text) = 0;
    // Whether a box is waiting to open or open: the window under it takes no press meanwhile.
    virtual bool boxOpen() const = 0;
};

// The boxes open once the event that asked for them has been handled, one at a time: a press
// from a screen reader is answered before its box opens, and a box asked for while another is
// open follows it instead of opening inside it.
class ModalDialogs final : public Dialogs {
public:
    explicit ModalDialogs(QWidget *parent = nullptr) : parent_(parent) {}
    // The boxes open over this window; the program makes the boxes before the window they serve.
    void setParent(QWidget *parent) { parent_ = parent; }
    void showError(const QString &message) override;
    void showMessage(const QString &text) override;
    bool boxOpen() const override { return !waiting_.empty() || showing_; }

private:
    struct Box {
        bool error;
        QString text;
    };
    void ask(Box box);
    void showWaitingBoxes();

    QWidget *parent_;
    std::deque<Box> waiting_;
    bool showing_ = false;
    QObject opener_; // ends a box's pending opening when the boxes go
};

// Wraps an event handler so that an error escaping it is shown in the error box and the game
// carries on with the next event: Qt never sees an exception.
template <class Handler>
auto guarded(Dialogs &dialogs, Handler handler)
{
    return [&dialogs, handler = std::move(handler)]() {
        try {
            handler();
        } catch (const GameError &error) {
            dialogs.showError(error.message());
        } catch (const std::exception &error) {
            dialogs.showError(QString::fromUtf8(error.what()));
        }
    };
}

} // namespace tarvenna
