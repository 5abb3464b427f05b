// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>

namespace tarvenna {

// Joins each desktop bus, by its D-Bus address, through libdbus, the library Qt joins buses
// through, all at once, each on a thread of its own: the connection opened and registered (the
// authentication, then Hello and its reply), then closed. Returns, for each address, whether
// libdbus was still at it when patience ran out; a bus it joined, or gave up on by then, is one
// Qt will not wait on either. A try still going is left to go on alone, touching nothing but its
// own connection, and a program libdbus started for it (unixexec:, dbus-launch) is ended. An
// empty address is not tried. Built only where there is libdbus (busprobe.cpp).
QList<bool> busesStillJoiningAfter(const QList<QByteArray> &addresses,
                                   std::chrono::milliseconds patience);

} // namespace tarvenna
