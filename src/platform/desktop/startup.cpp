// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#ifndef Q_OS_WIN // Windows has no desktop buses
#include "platform/desktop/bussocket.h"
#endif

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <future>
#include <optional>
#include <system_error>

namespace tarvenna {

namespace {

#ifndef Q_OS_WIN
// Where an entry of a D-Bus address leads: "unix:path=...", "unix:abstract=..." or
// "tcp:host=...,port=...[,family=...]"; values are percent-escaped.
struct BusEntry {
    enum class Transport { Local, AbstractLocal, Tcp, Other };
    Transport transport = Transport::Other;
    QByteArray path; // of a local socket
    QByteArray host = "localhost";
    QByteArray port;
    QByteArray family;
};

BusEntry busEntry(const QByteArray &entry)
{
    BusEntry bus;
    const qsizetype colon = entry.indexOf(':');
    const QByteArray transport = entry.left(colon);
    if (colon < 0 || (transport != "unix" && transport != "tcp"))
        return bus;
    bool local = false, abstract = false;
    for (const QByteArray &pair : entry.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
        if (equals <= 0)
            continue;
        if (transport == "unix" && (key == "path" || key == "abstract")) {
            local = true;
            abstract = key == "abstract";
            bus.path = value;
        } else if (transport == "tcp" && key == "host") {
            bus.host = value;
        } else if (transport == "tcp" && key == "port") {
            bus.port = value;
        } else if (transport == "tcp" && key == "family") {
            bus.family = value;
        }
    }
    if (transport == "tcp" && !bus.port.isEmpty())
        bus.transport = BusEntry::Transport::Tcp;
    else if (local)
        bus.transport = abstract ? BusEntry::Transport::AbstractLocal : BusEntry::Transport::Local;
    return bus;
}

// The call every connection to a bus opens with, and whose reply ends the handshake:
// org.freedesktop.DBus.Hello, serial 1, no arguments, little-endian.
QByteArray helloCall()
{
    const auto appendNumber = [](QByteArray &to, quint32 number) {
        for (int byte = 0; byte < 4; ++byte)
            to.append(char((number >> (8 * byte)) & 0xff));
    };
    QByteArray fields;
    const auto field = [&](char code, char type, const QByteArray &text) {
        while (fields.size() % 8 != 0)
            fields.append('\0');
        fields.append(code).append('\1').append(type).append('\0');
        appendNumber(fields, quint32(text.size()));
        fields.append(text).append('\0');
    };
    field(1, 'o', "/org/freedesktop/DBus"); // path
    field(6, 's', "org.freedesktop.DBus");  // destination
    field(2, 's', "org.freedesktop.DBus");  // interface
    field(3, 's', "Hello");                 // member
    QByteArray message("l\1\0\1", 4);       // method call, version 1
    appendNumber(message, 0);               // no body
    appendNumber(message, 1);               // serial
    appendNumber(message, quint32(fields.size()));
    message.append(fields);
    while (message.size() % 8 != 0)
        message.append('\0');
    return message;
}

enum class BusAnswer { Answered, Failed, Unreachable };

// One leg of the handshake: what the bus said, by the deadline.
class Handshake {
public:
    Handshake(BusSocket &socket, QDeadlineTimer deadline) : socket_(socket), deadline_(deadline) {}

    bool send(const QByteArray &bytes) { return socket_.write(bytes, deadline_) == Done; }

    // The next line of the authentication, without its CR LF; none when the bus falls silent,
    // hangs up or sends a line longer than any it has reason to.
    std::optional<QByteArray> line()
    {
        constexpr qsizetype LongestLine = 16 * 1024;
        for (;;) {
            if (const qsizetype end = received_.indexOf("\r\n"); end >= 0) {
                const QByteArray text = received_.left(end);
                received_.remove(0, end + 2);
                return text;
            }
            if (received_.size() > LongestLine || !receive(LongestLine))
                return std::nullopt;
        }
    }

    // Whether a method's reply or error comes, passing over whatever the bus sends before it.
    bool reply()
    {
        constexpr quint32 LongestMessage = 1u << 27; // as long as a D-Bus message may be
        for (;;) {
            while (received_.size() < 16)
                if (!receive(4096))
                    return false;
            const auto number = [&](int at) {
                quint32 value = 0;
                for (int byte = 0; byte < 4; ++byte)
                    value |= quint32(quint8(received_[at + byte]))
                             << (received_[0] == 'l' ? 8 * byte : 8 * (3 - byte));
                return value;
            };
            const char type = received_[1];
            if ((received_[0] != 'l' && received_[0] != 'B') || received_[3] != 1)
                return false;
            if (type == 2 || type == 3) // method return, error
                return true;
            const quint32 fields = number(12), body = number(4);
            if (fields > LongestMessage || body > LongestMessage)
                return false;
            qint64 length = 16 + ((qint64(fields) + 7) / 8) * 8 + body;
            while (received_.size() < length) {
                length -= received_.size();
                received_.clear();
                if (!receive(qMin<qint64>(length, 64 * 1024)))
                    return false;
            }
            received_.remove(0, length);
        }
    }

private:
    static constexpr BusSocket::Status Done = BusSocket::Status::Done;

    bool receive(qsizetype maxBytes)
    {
        return socket_.read(received_, maxBytes, deadline_) == Done;
    }

    BusSocket &socket_;
    QDeadlineTimer deadline_;
    QByteArray received_;
};

// Authenticates as libdbus does, trying the mechanisms it knows in its order: EXTERNAL with the
// user's number, then DBUS_COOKIE_SHA1, then ANONYMOUS. Cookies are not tried here: a bus that
// offers them is left to libdbus. Returns whether the bus let us in.
std::optional<bool> authenticate(Handshake &handshake)
{
    const QByteArray user = BusSocket::processUser().toHex();
    if (!handshake.send(QByteArray(1, '\0') + "AUTH EXTERNAL " + user + "\r\n"))
        return std::nullopt;
    for (int lines = 0; lines < 4; ++lines) {
        const std::optional<QByteArray> line = handshake.line();
        if (!line)
            return std::nullopt;
        const QList<QByteArray> words = line->split(' ');
        if (words.first() == "OK")
            return true;
        if (words.first() == "DATA") {
            if (!handshake.send("DATA\r\n"))
                return std::nullopt;
        } else if (words.first() == "REJECTED" && !words.contains("DBUS_COOKIE_SHA1") &&
                   words.contains("ANONYMOUS") && lines == 0) {
            if (!handshake.send("AUTH ANONYMOUS " + QByteArray("tarvenna").toHex() + "\r\n"))
                return std::nullopt;
        } else {
            return false;
        }
    }
    return false;
}

// Goes through the handshake a program joining the bus goes through, up to the reply to Hello.
BusAnswer tryBus(const BusEntry &bus, QDeadlineTimer deadline)
{
    BusSocket socket;
    const BusSocket::Status connected =
        bus.transport == BusEntry::Transport::Tcp
            ? socket.connectTcp(bus.host, bus.port, bus.family, deadline)
            : socket.connectLocal(bus.path, bus.transport == BusEntry::Transport::AbstractLocal,
                                  deadline);
    if (connected == BusSocket::Status::Unreachable)
        return BusAnswer::Unreachable;
    if (connected != BusSocket::Status::Done)
        return BusAnswer::Failed;
    Handshake handshake(socket, deadline);
    const std::optional<bool> authenticated = authenticate(handshake);
    if (!authenticated)
        return BusAnswer::Failed;
    if (!*authenticated)
        return BusAnswer::Answered;
    if (!handshake.send("BEGIN\r\n" + helloCall()))
        return BusAnswer::Failed;
    return handshake.reply() ? BusAnswer::Answered : BusAnswer::Failed;
}

// Whether the bus libdbus would reach first, trying the address's entries in order, fails to
// complete the handshake within patience.
bool fails(const QByteArray &address, std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (const QByteArray &entry : address.split(';')) {
        const BusEntry bus = busEntry(entry);
        if (bus.transport == BusEntry::Transport::Other)
            return false; // another transport: libdbus would try it first
        const BusAnswer answer = tryBus(bus, deadline);
        if (answer != BusAnswer::Unreachable)
            return answer == BusAnswer::Failed;
    }
    return false;
}

#endif

// Whether the folder holds the game's run-time data: a `skins` or a `sound` folder.
bool holdsGameData(const QDir &folder)
{
    return folder.exists(QStringLiteral("skins")) || folder.exists(QStringLiteral("sound"));
}

} // namespace

#ifndef Q_OS_WIN
QStringList leaveOutSilentBuses(std::chrono::milliseconds patience)
{
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Both at once, so that two silent buses cost one wait, not two; one after the other where
    // no thread can be made.
    std::future<bool> sessionFails;
    try {
        sessionFails = std::async(std::launch::async, fails, session, patience);
    } catch (const std::system_error &) {
    }
    const bool accessibilityFailed = fails(qgetenv("AT_SPI_BUS_ADDRESS"), patience);
    const bool sessionFailed = sessionFails.valid() ? sessionFails.get() : fails(session, patience);

    QStringList leftOut;
    const auto leaveOut = [&leftOut](const char *variable, bool failed) {
        if (!failed)
            return;
        qunsetenv(variable);
        leftOut << QString::fromLatin1(variable);
    };
    leaveOut("DBUS_SESSION_BUS_ADDRESS", sessionFailed);
    leaveOut("AT_SPI_BUS_ADDRESS", accessibilityFailed);
    if (!leftOut.isEmpty())
        std::fprintf(stderr,
                     "No answer within %lld ms from the bus named in %s: starting without %s\n",
                     static_cast<long long>(patience.count()),
                     qPrintable(leftOut.join(QStringLiteral(" and "))),
                     leftOut.size() == 1 ? "it" : "them");
    return leftOut;
}

#endif

QString gameDataFolder(const QString &programFolder, const QString &dataFromProgram)
{
    const QDir program(programFolder);
    if (holdsGameData(program))
        return program.absolutePath();
    return QDir::cleanPath(program.absoluteFilePath(dataFromProgram));
}

bool installQtTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tarvenna
