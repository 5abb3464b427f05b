// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/dialogs.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

namespace tarvenna {

namespace {

// Runs of characters with no blank between them, which the box never breaks itself.
const QRegularExpression &unbrokenRuns()
{
    static const QRegularExpression runs(QStringLiteral("\\S+"));
    return runs;
}

int widestRun(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QRegularExpressionMatch &run : unbrokenRuns().globalMatch(text))
        widest = std::max(widest, metrics.horizontalAdvance(run.captured()));
    return widest;
}

QString brokenAnywhere(const QString &run, const QFont &font, int width)
{
    QTextLayout layout(run, font);
    QTextOption anywhere;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(anywhere);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << run.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines.join(u'\n');
}

// The game's boxes stand in the middle of the screen, wherever the window was dragged to. Their
// text wraps at about half the screen's width, also inside a word too long for a line, such as a
// stake of many digits: Qt's box wraps only between words and would grow as wide as the screen,
// cutting the rest off.
class ScreenCentredBox : public QMessageBox {
public:
    ScreenCentredBox(Icon icon, const QString &text, QWidget *parent)
        : QMessageBox(icon, QGuiApplication::applicationDisplayName(), QString(), Ok, parent),
          text_(text)
    {
        setTextFormat(Qt::PlainText); // shown as written, even where it looks like markup
        showBroken(withLongWordsBroken(text_, font(), screen()->availableGeometry().width() / 2));
        setDefaultButton(Ok);
        setEscapeButton(Ok);
    }

protected:
    // A window manager whose focus follows the mouse gives the keyboard to no window once a box
    // closes, and the player's next key would be lost: the window the box served takes it back,
    // once the box is gone.
    void hideEvent(QHideEvent *event) override
    {
        QMessageBox::hideEvent(event);
        if (QWidget *window = parentWidget(); window && !event->spontaneous()) {
            QTimer::singleShot(0, window, [window] {
                if (window->isVisible())
                    window->activateWindow();
            });
        }
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // settles the box's size and places it over its parent
        if (event->spontaneous())
            return;
        keepTextWithinLabel();
        move(screen()->availableGeometry().center() -
             QRect(QPoint(), frameGeometry().size()).center());
    }

private:
    // Qt caps a box's width on some screens below half their width; the long words are then
    // broken again to the width the text was given.
    void keepTextWithinLabel()
    {
        const auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return;
        const int room = label->contentsRect().width();
        if (widestRun(text(), label->fontMetrics()) > room)
            showBroken(withLongWordsBroken(text_, label->font(), room));
    }

    // The breaks are only for the eye: a screen reader reads the text as written.
    void showBroken(const QString &broken)
    {
        setText(broken);
        if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setAccessibleName(text_);
    }

    QString text_;
};

} // namespace

QString withLongWordsBroken(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    QString broken;
    qsizetype end = 0;
    for (const QRegularExpressionMatch &run : unbrokenRuns().globalMatch(text)) {
        broken += text.mid(end, run.capturedStart() - end);
        const QString word = run.captured();
        broken += metrics.horizontalAdvance(word) > width ? brokenAnywhere(word, font, width)
                                                          : word;
        end = run.capturedEnd();
    }
    return broken + text.mid(end);
}

QString errorBoxText(const QString &message)
{
    // The rule is the sentence's, on the first line: a file's path on a line after it stays as is.
    const qsizetype sentenceEnd = message.contains(u'\n') ? message.indexOf(u'\n') : message.size();
    QString text = message;
    if (sentenceEnd > 0 && text.at(sentenceEnd - 1) > u'.')
        text.insert(sentenceEnd, u'.');
    return text;
}

void ModalDialogs::showError(const QString &message)
{
    ask({true, errorBoxText(message)});
}

void ModalDialogs::showMessage(const QString &text)
{
    ask({false, text});
}

void ModalDialogs::ask(Box box)
{
    waiting_.push_back(std::move(box));
    if (waiting_.size() == 1 && !showing_)
        QTimer::singleShot(0, &opener_, [this] { showWaitingBoxes(); });
}

void ModalDialogs::showWaitingBoxes()
{
    showing_ = true;
    while (!waiting_.empty()) {
        const Box next = waiting_.front();
        waiting_.pop_front();
        ScreenCentredBox box(next.error ? QMessageBox::Critical : QMessageBox::NoIcon, next.text,
                             parent_);
        box.exec();
    }
    showing_ = false;
}

} // namespace tarvenna
