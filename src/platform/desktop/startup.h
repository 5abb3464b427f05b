// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <chrono>

class QCoreApplication;

namespace tarvenna {

// The game's own data folder, last on its search path: the program's own folder where it holds
// game data, as in the build, otherwise the installed one at dataFromProgram, relative to the
// program's folder, wherever the tree was unpacked.
QString gameDataFolder(const QString &programFolder, const QString &dataFromProgram);

// Installs Qt's own translations for the default locale, so the texts Qt draws (a text box's
// context menu, dialog buttons) follow the system's language. Returns false when there are none.
bool installQtTranslations(QCoreApplication &application);

// Qt waits on a D-Bus bus's handshake for up to 25 s, or for ever, and the accessibility bridge
// aborts the program when it gives up, so a session or accessibility bus that never completes it
// would keep the window from appearing. Before the application is made, the buses named in
// DBUS_SESSION_BUS_ADDRESS and AT_SPI_BUS_ADDRESS are each joined through libdbus, as Qt joins
// them, both at once; one libdbus is still joining after patience is left out of this process
// (its variable unset), and one line on stderr says so. A bus libdbus joins, or gives up on, by
// then is left to Qt, which does the same; libdbus is told to warn instead of aborting the game
// when Qt drops a connection to a bus that fell silent after the start-up. Where there are no
// desktop buses (Windows), nothing is tried. Returns the variables left out.
QStringList leaveOutSilentBuses(std::chrono::milliseconds patience);

} // namespace tarvenna
