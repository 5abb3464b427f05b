// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvenna {

bool holdsGameData(const QDir &folder)
{
    return folder.exists(QStringLiteral("skins")) || folder.exists(QStringLiteral("sound"));
}

QString settleInDataFolder(const QString &programFolder, const QString &dataFromProgram)
{
    if (holdsGameData(QDir::current()))
        return QDir::currentPath();
    const QDir program(programFolder);
    for (const QString &candidate :
         {program.absolutePath(), program.absoluteFilePath(dataFromProgram)}) {
        const QDir folder(QDir::cleanPath(candidate));
        if (holdsGameData(folder) && QDir::setCurrent(folder.path()))
            break;
    }
    return QDir::currentPath();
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
