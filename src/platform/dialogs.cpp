#include "dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTextLayout>
#include <algorithm>

namespace tarvenna {

namespace {

int widestLine(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
    return widest;
}

// The game's boxes stand in the middle of the screen, wherever the window was dragged to. Their
// text wraps at half the screen's width, also inside a word too long for a line, such as a long
// path or a stake of many digits: Qt's box wraps only between words and would grow as wide as the
// screen, cutting the rest off.
class ScreenCentredBox : public QMessageBox {
public:
    ScreenCentredBox(Icon icon, const QString &text, QWidget *parent)
        : QMessageBox(icon, QGuiApplication::applicationDisplayName(), QString(), Ok, parent),
          text_(text)
    {
        setTextFormat(Qt::PlainText); // shown as written, even where it looks like markup
        setText(wrappedToWidth(text_, font(), screen()->availableGeometry().width() / 2));
        setDefaultButton(Ok);
        setEscapeButton(Ok);
    }

protected:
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
    // Qt caps a box's width on some screens below half their width; the lines then wrap again
    // to the width the text was given.
    void keepTextWithinLabel()
    {
        const auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return;
        const int room = label->contentsRect().width();
        if (widestLine(text(), label->fontMetrics()) > room)
            setText(wrappedToWidth(text_, label->font(), room));
    }

    QString text_;
};

} // namespace

QString wrappedToWidth(const QString &text, const QFont &font, int width)
{
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ModalDialogs::showError(const QString &message)
{
    ScreenCentredBox box(QMessageBox::Critical, errorBoxText(message), parent_);
    box.exec();
}

void ModalDialogs::showMessage(const QString &text)
{
    ScreenCentredBox box(QMessageBox::NoIcon, text, parent_);
    box.exec();
}

} // namespace tarvenna
