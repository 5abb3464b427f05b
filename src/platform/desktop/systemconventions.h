// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/datafolders.h"

#include <QString>

namespace tarvenna {

// What the start-up does the way the system it runs on does it.

// The folders the game looks in for skins and cues, first to last: the folder it is started in,
// the player's own data folder, and last ownFolder, the game's own. On Linux the player's folder
// and the system's data folders are the freedesktop ones (DataFolders::freedesktop); on Windows
// the player's own is tarvenna in the roaming application data folder, %APPDATA%, as
// QStandardPaths finds it.
DataFolders gameDataFolders(const QString &workingFolder, const QString &ownFolder);

// A program built for the Windows desktop has no console of its own: this connects standard
// output and error to the console it was started from, when it was started from one, so that
// --help and --version are read there. Elsewhere the program keeps the terminal it has.
void useStartingConsole();

} // namespace tarvenna
