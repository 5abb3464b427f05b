// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/bussocket.h"

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace tarvenna {

#ifdef Q_OS_WIN

// The desktop buses this probe is for are those of Linux and BSD desktops.
BusSocket::~BusSocket() = default;
// No descriptor is ever opened in this branch, so there is nothing to release; both connects fail
// at once and callers never get as far as a working read or write.
void BusSocket::close() {}
BusSocket::Status BusSocket::connectLocal(const QByteArray &, bool, QDeadlineTimer)
{
    return Status::Unreachable;
}
BusSocket::Status BusSocket::connectTcp(const QByteArray &, const QByteArray &, const QByteArray &,
                                        QDeadlineTimer)
{
    return Status::Unreachable;
}
BusSocket::Status BusSocket::write(const QByteArray &, QDeadlineTimer)
{
    return Status::Closed;
}
BusSocket::Status BusSocket::read(QByteArray &, qsizetype, QDeadlineTimer)
{
    return Status::Closed;
}
QByteArray BusSocket::processUser()
{
    return {};
}

#else

namespace {

// Waits until the socket can take or give bytes (events), or the deadline passes.
BusSocket::Status waitFor(int descriptor, short events, QDeadlineTimer deadline)
{
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        // Tested before polling, so a deadline that has already passed gives TimedOut even if the
        // socket is ready.
        if (remaining == 0)
            return BusSocket::Status::TimedOut;
        pollfd watched{descriptor, events, 0};
        // The cap keeps the 64-bit time within poll's int: with 90 s left it polls for 60 s, then
        // loops for the other 30. A deadline that never expires has -1 remaining, which poll takes
        // as no limit.
        const int ready = ::poll(&watched, 1, int(qMin<qint64>(remaining, 60'000)));
        // poll also returns above zero for an error or hang-up, so Done means only that the next
        // socket call will not block; that call reports the real outcome.
        if (ready > 0)
            return BusSocket::Status::Done;
        if (ready < 0 && errno != EINTR)
            return BusSocket::Status::Closed;
    }
}

#ifdef MSG_NOSIGNAL
// Sending to a bus that has hung up then fails with EPIPE, which write() turns into Closed,
// instead of a signal that would end the process.
constexpr int SendFlags = MSG_NOSIGNAL;
#else
constexpr int SendFlags = 0; // macOS: the socket itself is told not to raise SIGPIPE
#endif

// Never waits, is not inherited by a child, and a bus that hangs up raises no SIGPIPE.
int newSocket(int family)
{
    const int descriptor = ::socket(family, SOCK_STREAM, 0);
    if (descriptor < 0)
        return descriptor;
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
#ifdef SO_NOSIGPIPE
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    return descriptor;
}

// Finishes a connection that did not complete at once.
BusSocket::Status awaitConnection(int descriptor, QDeadlineTimer deadline)
{
    if (const BusSocket::Status waited = waitFor(descriptor, POLLOUT, deadline);
        waited != BusSocket::Status::Done)
        return waited;
    // The socket turns writable when the connection fails as well as when it succeeds; SO_ERROR
    // tells the two apart.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
        return BusSocket::Status::Unreachable;
    return BusSocket::Status::Done;
}

} // namespace

BusSocket::~BusSocket()
{
    close();
}

void BusSocket::close()
{
    if (descriptor_ >= 0)
        ::close(int(descriptor_));
    // Resetting to -1 makes close() repeatable, so the connects and the destructor can call it
    // without closing a descriptor twice.
    descriptor_ = -1;
}

BusSocket::Status BusSocket::connectLocal(const QByteArray &name, bool abstract,
                                          QDeadlineTimer deadline)
{
    close();
    // Zeroed throughout: this supplies both the zero that ends a path and the one that starts an
    // abstract name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path ends with a zero byte; an abstract name starts with one and is counted instead.
    if (name.isEmpty() || name.contains('\0') ||
        name.size() + 1 > qsizetype(sizeof address.sun_path))
        return Status::Unreachable;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), size_t(name.size()));
    // Every counted byte belongs to an abstract name, trailing zeros included, so the length must
    // be exact: "bus" counts the leading zero plus 3 bytes.
    const socklen_t length = abstract ? socklen_t(offsetof(sockaddr_un, sun_path) + 1 +
                                                  size_t(name.size()))
                                      : socklen_t(sizeof address);
    descriptor_ = newSocket(AF_UNIX);
    if (descriptor_ < 0)
        return Status::Unreachable;
    if (::connect(int(descriptor_), reinterpret_cast<const sockaddr *>(&address), length) == 0)
        return Status::Done;
    // A local server whose queue of connections is full is not taking any: it is as silent as
    // one that takes them and never speaks.
    if (errno == EAGAIN)
        return Status::TimedOut;
    if (errno == EINPROGRESS)
        return awaitConnection(int(descriptor_), deadline);
    return Status::Unreachable;
}

BusSocket::Status BusSocket::connectTcp(const QByteArray &host, const QByteArray &port,
                                        const QByteArray &family, QDeadlineTimer deadline)
{
    close();
    addrinfo hints{};
    hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return Status::Unreachable;
    Status status = Status::Unreachable;
    // Only Unreachable moves on to the next address. The deadline is shared by them all, so once
    // it has passed the others would have no time left.
    for (const addrinfo *candidate = found; candidate && status == Status::Unreachable;
         candidate = candidate->ai_next) {
        // Drops the socket of the candidate that just failed; without it each further attempt
        // would leak a descriptor.
        close();
        descriptor_ = newSocket(candidate->ai_family);
        if (descriptor_ < 0)
            continue;
        if (::connect(int(descriptor_), candidate->ai_addr, candidate->ai_addrlen) == 0)
            status = Status::Done;
        else if (errno == EINPROGRESS)
            status = awaitConnection(int(descriptor_), deadline);
    }
    ::freeaddrinfo(found);
    return status;
}

BusSocket::Status BusSocket::write(const QByteArray &bytes, QDeadlineTimer deadline)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t sent = ::send(int(descriptor_), bytes.constData() + written,
                                    size_t(bytes.size() - written), SendFlags);
        if (sent >= 0) {
            // send may take only part: if 4 of 10 bytes go, the next turn sends the remaining 6
            // from offset 4. Waiting happens only when the socket's buffer is full.
            written += sent;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Status::Closed;
        if (const Status waited = waitFor(int(descriptor_), POLLOUT, deadline);
            waited != Status::Done)
            return waited;
    }
    return Status::Done;
}

BusSocket::Status BusSocket::read(QByteArray &into, qsizetype maxBytes, QDeadlineTimer deadline)
{
    for (;;) {
        if (const Status waited = waitFor(int(descriptor_), POLLIN, deadline);
            waited != Status::Done)
            return waited;
        const qsizetype start = into.size();
        // Makes room for a full read, then trims to what came: 5 bytes held, 100 allowed and 20
        // received leave 25. A failed recv counts as 0, so earlier bytes stay untouched.
        into.resize(start + maxBytes);
        const ssize_t received = ::recv(int(descriptor_), into.data() + start, size_t(maxBytes), 0);
        into.resize(start + qMax<ssize_t>(received, 0));
        if (received > 0)
            return Status::Done;
        // Zero bytes is the other end's hang-up, so maxBytes must be above zero or an open
        // connection would read as Closed. An interrupted or empty read goes back to waiting.
        if (received == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return Status::Closed;
    }
}

QByteArray BusSocket::processUser()
{
    return QByteArray::number(qulonglong(::getuid()));
}

#endif

} // namespace tarvenna
