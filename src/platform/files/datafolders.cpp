// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/datafolders.h"
#include "platform/files/regularfile.h"

#include <QDir>

#include <algorithm>
#include <filesystem>

namespace tarvenna {

namespace {

// Turns environment variables and two given folders into an ordered search path, then resolves
// relative names against it. absoluteFolders() expands one variable, freedesktop() joins the
// results in order of precedence, and locate() looks at the disk anew on each call, so a file
// added while the program runs is found by the next lookup. A default-made object has an empty
// path, so its locate() hands the name back unchanged.
const QString GameFolderName = QStringLiteral("tarvenna");

// The freedesktop rules: a variable unset or empty takes its default, and a relative folder in
// it is ignored. XDG_DATA_HOME is one folder, whatever it holds; XDG_DATA_DIRS a list.
QStringList absoluteFolders(const QString &value, const QString &fallback, bool list)
{
    // With HOME unset the fallback can be empty too; an empty string is not absolute, so the
    // variable then adds no folder.
    const QString folders = value.isEmpty() ? fallback : value;
    QStringList found;
    for (const QString &folder :
         list ? folders.split(u':', Qt::SkipEmptyParts) : QStringList{folders}) {
        if (QDir::isAbsolutePath(folder))
            found << QDir::cleanPath(folder + u'/' + GameFolderName);
    }
    return found;
}

// The files the game's own copy of a folder holds: for a skin, its pictures.
QStringList filesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A folder stands for the game's folder of that name when it holds one of the files the game's
// own holds, as a player's skin holds one of its pictures at least: what an uninstall leaves, its
// folders emptied, or a folder of other files holds none. Where the game's own holds nothing to
// tell by, any folder holding something besides folders stands. Read by the system's spelling
// of its name, which may be no UTF-8.
bool standsFor(const QString &folder, const QStringList &ownFiles)
{
    if (!ownFiles.isEmpty())
        return std::any_of(ownFiles.begin(), ownFiles.end(), [&folder](const QString &name) {
            return fileKind(folder + u'/' + name) == FileKind::Regular;
        });
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(systemPath(folder).toStdString(), error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code kindError;
        if (!entry->is_directory(kindError))
            return true;
    }
    return false;
}

} // namespace

DataFolders::DataFolders(QStringList searchPath, QString ownFolder)
    : searchPath_(std::move(searchPath)), ownFolder_(std::move(ownFolder))
{
}

DataFolders DataFolders::freedesktop(const QString &workingFolder,
                                     const std::function<QString(const QString &)> &variable,
                                     const QString &ownFolder)
{
    const QString home = variable(QStringLiteral("HOME"));
    const QString homeData = home.isEmpty() ? QString() : home + QStringLiteral("/.local/share");
    QStringList path{QDir::cleanPath(workingFolder)};
    path << absoluteFolders(variable(QStringLiteral("XDG_DATA_HOME")), homeData, false);
    path << absoluteFolders(variable(QStringLiteral("XDG_DATA_DIRS")),
                            QStringLiteral("/usr/local/share/:/usr/share/"), true);
    path << QDir::cleanPath(ownFolder);
    // The first of equal entries stays, which keeps the precedence. The comparison is of plain
    // text, so it relies on the cleaning above: "/usr/share/" and "/usr/share" both give
    // "/usr/share/tarvenna".
    path.removeDuplicates();
    return DataFolders(path, QDir::cleanPath(ownFolder));
}

QString DataFolders::locate(const QString &relative) const
{
    const QString own = ownFolder_.isEmpty() ? relative : ownFolder_ + u'/' + relative;
    const FileKind wanted = fileKind(own);
    const QStringList ownFiles = wanted == FileKind::Folder ? filesOf(own) : QStringList();
    const auto counts = [wanted, &ownFiles](FileKind kind, const QString &path) {
        if (kind == FileKind::Folder && !standsFor(path, ownFiles))
            return false;
        if (wanted == FileKind::Folder || wanted == FileKind::Regular)
            return kind == wanted;
        return kind == FileKind::Folder || kind == FileKind::Regular;
    };
    for (const QString &folder : searchPath_) {
        const QString path = folder + u'/' + relative;
        if (counts(fileKind(path), path))
            return path;
    }
    return own;
}

} // namespace tarvenna
