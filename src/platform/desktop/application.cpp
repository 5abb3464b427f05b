// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/application.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace tarvenna {

namespace {

// Read as the PNG it is, with the reader Qt has built in. A reader left to find the format
// itself first asks every image plugin installed whether it reads PNG, and so loads them all,
// with the libraries they bring (JPEG, SVG...), at every start.
QIcon gameIcon()
{
    QImageReader reader(QStringLiteral(":/icon/tarvenna.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace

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
    setWindowIcon(gameIcon());
}

} // namespace tarvenna
