// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/screenreaderroles.h"

#include <QAccessibleWidget>
#include <QVariant>

namespace tarvenna {

namespace {

constexpr char RoleProperty[] = "tarvennaScreenReaderRole";

// Qt asks the factories installed last first, before its own, for each class a widget is of.
QAccessibleInterface *roleGivenByTheGame(const QString &, QObject *object)
{
    const QVariant role = object->property(RoleProperty);
    if (!role.isValid() || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setScreenReaderRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleGivenByTheGame);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(RoleProperty, int(role));
}

Notice::Notice(QWidget *parent) : QWidget(parent)
{
    setScreenReaderRole(this, QAccessible::Notification);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

// Shown anew for each text: the screen reader reads the notice's name as it learns of the showing.
void Notice::announce(const QString &text)
{
    hide();
    setAccessibleName(text);
    show();
}

} // namespace tarvenna
