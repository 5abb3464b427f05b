#include "dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace tarvenna {

namespace {

// The game's boxes stand in the middle of the screen, wherever the window was dragged to.
class ScreenCentredBox : public QMessageBox {
public:
    ScreenCentredBox(Icon icon, const QString &text, QWidget *parent)
        : QMessageBox(icon, QGuiApplication::applicationDisplayName(), text, Ok, parent)
    {
        setDefaultButton(Ok);
        setEscapeButton(Ok);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // settles the box's size and places it over its parent
        if (!event->spontaneous())
            move(screen()->availableGeometry().center() -
                 QRect(QPoint(), frameGeometry().size()).center());
    }
};

} // namespace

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
