// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvenna {

// The folders the game looks in for a skin or a cue, first to last, the freedesktop way: the
// folder it is started in, the player's data folder ($XDG_DATA_HOME/tarvenna, by default
// ~/.local/share/tarvenna), each system data folder ($XDG_DATA_DIRS, each with /tarvenna), and
// last the game's own data folder, beside its program.
class DataFolders {
public:
    DataFolders() = default; // looks in the working folder alone, by relative paths
    DataFolders(QStringList searchPath, QString ownFolder);

    // The search path for a game started in workingFolder with the environment's variable.
    static DataFolders freedesktop(const QString &workingFolder,
                                   const std::function<QString(const QString &)> &variable,
                                   const QString &ownFolder);

    // Where relative (a file, or a folder taken whole) lies in the first folder that holds it as
    // the game's own folder does: a folder where the game has a folder, a regular file where it
    // has a file (either, where it has neither). Anything else of that name, such as a FIFO or a
    // device, is passed over, and so is a folder that holds nothing but folders, as an uninstall
    // leaves them. Held nowhere, it is where it belongs in the game's own folder, so that the
    // error of whoever reads it names that folder.
    QString locate(const QString &relative) const;

    const QStringList &searchPath() const { return searchPath_; }

private:
    QStringList searchPath_;
    QString ownFolder_;
};

} // namespace tarvenna
