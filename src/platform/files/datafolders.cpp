// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/datafolders.h"

#include <QDir>
#include <QFileInfo>

namespace tarvenna {

namespace {

const QString GameFolderName = QStringLiteral("tarvenna");

// The freedesktop rules: a variable unset or empty takes its default, and a relative folder in
// it is ignored.
QStringList absoluteFolders(const QString &list, const QString &fallback)
{
    QStringList folders;
    for (const QString &folder : (list.isEmpty() ? fallback : list).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder + u'/' + GameFolderName);
    }
    return folders;
}

} // namespace

DataFolders::DataFolders(QStringList searchPath, QString ownFolder)
    : searchPath_(std::move(searchPath)), ownFolder_(std::move(ownFolder))
{
}

DataFolders DataFolders::freedesktop(const QString &workingFolder,
                                     const QProcessEnvironment &environment,
                                     const QString &ownFolder)
{
    const QString home = environment.value(QStringLiteral("HOME"));
    const QString homeData = home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
    QStringList path{QDir::cleanPath(workingFolder)};
    path << absoluteFolders(environment.value(QStringLiteral("XDG_DATA_HOME")), homeData);
    path << absoluteFolders(environment.value(QStringLiteral("XDG_DATA_DIRS")),
                            QStringLiteral("/usr/local/share/:/usr/share/"));
    path << QDir::cleanPath(ownFolder);
    path.removeDuplicates();
    return DataFolders(path, QDir::cleanPath(ownFolder));
}

QString DataFolders::locate(const QString &relative) const
{
    for (const QString &folder : searchPath_) {
        const QString path = folder + u'/' + relative;
        if (QFileInfo::exists(path))
            return path;
    }
    return ownFolder_.isEmpty() ? relative : ownFolder_ + u'/' + relative;
}

} // namespace tarvenna
