// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"
#ifdef TARVENNA_LIBDBUS
#include "platform/desktop/busprobe.h"
#endif

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <iterator>

namespace tarvenna {

namespace {

// Whether the folder holds the game's run-time data: a `skins` or a `sound` folder.
bool holdsGameData(const QDir &folder)
{
    return folder.exists(QStringLiteral("skins")) || folder.exists(QStringLiteral("sound"));
}

} // namespace

QStringList leaveOutSilentBuses(std::chrono::milliseconds patience)
{
    const char *const variables[] = {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"};
#ifdef TARVENNA_LIBDBUS
    // A bus that answers here and then falls silent to Qt keeps it waiting 25 s, after which its
    // accessibility bridge drops the connection unclosed; libdbus would abort the game for that,
    // where a warning does.
    if (!qEnvironmentVariableIsSet("DBUS_FATAL_WARNINGS"))
        qputenv("DBUS_FATAL_WARNINGS", "0");
    const QList<bool> silent = busesStillJoiningAfter({qgetenv(variables[0]),
                                                       qgetenv(variables[1])},
                                                      patience);
#else
    const QList<bool> silent(std::size(variables), false); // no desktop buses here
#endif

    QStringList leftOut;
    for (size_t bus = 0; bus < std::size(variables); ++bus) {
        if (!silent[qsizetype(bus)])
            continue;
        qunsetenv(variables[bus]);
        leftOut << QString::fromLatin1(variables[bus]);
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
