// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QLocalSocket>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <optional>

namespace tarvenna {

namespace {

// A local socket a D-Bus address names: "unix:path=..." or "unix:abstract=...".
struct BusSocket {
    QString name;
    bool abstract;
};

// The socket an entry of a D-Bus address names, if it is a local one; values are percent-escaped.
std::optional<BusSocket> localSocket(const QByteArray &entry)
{
    if (!entry.startsWith("unix:"))
        return std::nullopt;
    for (const QByteArray &pair : entry.mid(5).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        if (equals > 0 && (key == "path" || key == "abstract"))
            return BusSocket{QFile::decodeName(
                                 QByteArray::fromPercentEncoding(pair.mid(equals + 1))),
                             key == "abstract"};
    }
    return std::nullopt;
}

enum class BusAnswer { Answered, Silent, Unreachable };

// Connects and asks what the bus takes: a D-Bus connection opens with a zero byte, and AUTH
// without a mechanism is answered by any bus with the list of those it accepts.
BusAnswer tryBus(const BusSocket &bus, QDeadlineTimer deadline)
{
    QLocalSocket socket;
    if (bus.abstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(bus.name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return socket.error() == QLocalSocket::SocketTimeoutError ? BusAnswer::Silent
                                                                  : BusAnswer::Unreachable;
    socket.write(QByteArray("\0AUTH\r\n", 7));
    if (socket.waitForReadyRead(int(deadline.remainingTime())))
        return BusAnswer::Answered;
    return socket.state() == QLocalSocket::ConnectedState ? BusAnswer::Silent
                                                          : BusAnswer::Unreachable;
}

// Whether the bus libdbus would reach first, trying the address's entries in order, is silent.
bool isSilent(const QByteArray &address, std::chrono::milliseconds patience)
{
    for (const QByteArray &entry : address.split(';')) {
        const std::optional<BusSocket> bus = localSocket(entry);
        if (!bus)
            return false; // another transport: libdbus would try it first
        const BusAnswer answer = tryBus(*bus, QDeadlineTimer(patience));
        if (answer != BusAnswer::Unreachable)
            return answer == BusAnswer::Silent;
    }
    return false;
}

// Whether the folder holds the game's run-time data: a `skins` or a `sound` folder.
bool holdsGameData(const QDir &folder)
{
    return folder.exists(QStringLiteral("skins")) || folder.exists(QStringLiteral("sound"));
}

} // namespace

QStringList leaveOutSilentBuses(std::chrono::milliseconds patience)
{
    QStringList leftOut;
    for (const char *variable : {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        if (isSilent(qgetenv(variable), patience)) {
            qunsetenv(variable);
            leftOut << QString::fromLatin1(variable);
        }
    }
    if (!leftOut.isEmpty())
        std::fprintf(stderr,
                     "No answer within %lld ms from the bus named in %s: starting without %s\n",
                     static_cast<long long>(patience.count()),
                     qPrintable(leftOut.join(QStringLiteral(" and "))),
                     leftOut.size() == 1 ? "it" : "them");
    return leftOut;
}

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
