// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>

class QCoreApplication;

namespace tarvenna {

// Whether the folder holds the game's run-time data: a `skins` or a `sound` folder.
bool holdsGameData(const QDir &folder);

// The game's own data folder, last on its search path: the program's own folder where it holds
// game data, as in the build, otherwise the installed one at dataFromProgram, relative to the
// program's folder, wherever the tree was unpacked.
QString gameDataFolder(const QString &programFolder, const QString &dataFromProgram);

// Installs Qt's own translations for the default locale, so the texts Qt draws (a text box's
// context menu, dialog buttons) follow the system's language. Returns false when there are none.
bool installQtTranslations(QCoreApplication &application);

} // namespace tarvenna
