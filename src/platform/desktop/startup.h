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

// Qt waits on a D-Bus bus's handshake for up to 25 s, and the accessibility bridge aborts the
// program when it gives up, so a session or accessibility bus that accepts and never answers
// would keep the window from appearing. Before the application is made, the buses named in
// DBUS_SESSION_BUS_ADDRESS and AT_SPI_BUS_ADDRESS are each taken, both at once, through the
// handshake libdbus goes through (authentication, then Hello and its reply) at the first local or
// TCP socket of the address that can be reached; one that does not complete it within patience
// is left out of this process (its variable unset), and one line on stderr says so. A bus that
// cannot be reached at all, over another transport, or that takes none of the ways in tried
// here, is left to Qt, which gives up on it at once or has other ways in. Returns the variables
// left out.
// Windows has no such buses, and the game there none of this.
#ifndef Q_OS_WIN
QStringList leaveOutSilentBuses(std::chrono::milliseconds patience);
#endif

} // namespace tarvenna
