// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

namespace tarvenna {

// A stream socket to a desktop bus, for trying the bus before the application exists: every
// call returns by its deadline, whatever the other end does. bussocket.cpp is the one place with
// the operating system's socket calls; where it has none here (Windows), nothing is reached and
// every bus is left to Qt.
class BusSocket {
public:
    enum class Status {
        Done,
        Unreachable, // nothing listens there, or the address cannot be used
        TimedOut,    // the deadline passed first
        Closed,      // the other end hung up or the connection failed
    };

    BusSocket() = default;
    ~BusSocket();
    BusSocket(const BusSocket &) = delete;
    BusSocket &operator=(const BusSocket &) = delete;

    // A local socket by its file's path, or by its name in Linux's abstract socket space.
    Status connectLocal(const QByteArray &name, bool abstract, QDeadlineTimer deadline);
    // A TCP socket; family is "ipv4", "ipv6" or empty for either. Each address the host has is
    // tried in turn.
    Status connectTcp(const QByteArray &host, const QByteArray &port, const QByteArray &family,
                      QDeadlineTimer deadline);

    Status write(const QByteArray &bytes, QDeadlineTimer deadline);
    // Appends what arrives next, at most maxBytes of it.
    Status read(QByteArray &into, qsizetype maxBytes, QDeadlineTimer deadline);

    // The user this process runs as, in decimal, as a bus's EXTERNAL authentication names it.
    static QByteArray processUser();

private:
    void close();

    qintptr descriptor_ = -1;
};

} // namespace tarvenna
