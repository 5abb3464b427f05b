// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/application.h"

#include <QFileInfo>
#include <QIcon>

namespace tarvenna {

QString applicationTitleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
    return name.left(1).toUpper() + name.mid(1).toLower();
}

GameApplication::GameApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Set as the application name, not the display name: Qt appends a display name to every
    // window title on some desktops, and the window's caption must read exactly as designed.
    // applicationDisplayName() still returns it for the boxes.
    setApplicationName(applicationTitleFor(arguments().value(0)));
    setWindowIcon(QIcon(QStringLiteral(":/icon/tarvenna.png")));
}

} // namespace tarvenna
