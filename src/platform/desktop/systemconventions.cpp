// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/systemconventions.h"
#include "platform/files/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <cstdio>
#include <windows.h>
#endif

namespace tarvenna {

DataFolders gameDataFolders(const QString &workingFolder, const QString &ownFolder)
{
#ifdef Q_OS_WIN
    // Qt names the application's own folder in %APPDATA% after the program's file (no
    // organisation is set); the player's folder is named after the game instead, whatever the
    // program is called.
    const QString roaming =
        QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).path();
    QStringList path{QDir::cleanPath(workingFolder)};
    if (!roaming.isEmpty() && roaming != u'.')
        path << QDir::cleanPath(roaming + QStringLiteral("/tarvenna"));
    path << QDir::cleanPath(ownFolder);
    path.removeDuplicates();
    return DataFolders(path, QDir::cleanPath(ownFolder));
#else
    return DataFolders::freedesktop(workingFolder, pathVariable, ownFolder);
#endif
}

void useStartingConsole()
{
#ifdef Q_OS_WIN
    // Output already going to a file or a pipe stays there.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

} // namespace tarvenna
