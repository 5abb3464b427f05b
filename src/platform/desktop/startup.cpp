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
