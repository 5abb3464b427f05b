// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/skins.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tarvenna::support {

// Makes a folder the working folder while the object lives, and then puts the one before back:
// the game reads its skins and cues relative to the working folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &folder)
        : previous_(QDir::currentPath()), entered_(QDir::setCurrent(folder))
    {
    }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool entered() const { return entered_; }

private:
    QString previous_;
    bool entered_;
};

// The skins the window tests switch between by name: the one the window starts with, and the
// cars, whose looks they know.
inline const QString &standardSkin()
{
    return skins::standard().name;
}

inline const QString &carsSkin()
{
    for (const skins::Skin &skin : skins::table()) {
        if (skins::folderPath(skin) == u"skins/cars")
            return skin.name;
    }
    qFatal("no skin has the folder skins/cars");
}

// Every skin's pictures where the game looks for them: the standard runners, and for each other
// skin the same runners in reverse lane order, so that a switch changes every lane's picture.
// Window tests that type or pick a skin play in such a folder, so that the switch is made, not
// refused; it is the working folder while the object lives.
class SkinFolder {
public:
    SkinFolder() : filled_(folder_.isValid() && fill(folder_.path())), working_(folder_.path()) {}
    SkinFolder(const SkinFolder &) = delete;
    SkinFolder &operator=(const SkinFolder &) = delete;

    bool isValid() const { return filled_ && working_.entered(); }
    QString path() const { return folder_.path(); }

    // Writes (or writes again) every skin under root; files the tests may overwrite or remove.
    static bool fill(const QString &root)
    {
        const QDir dir(root);
        for (const skins::Skin &skin : skins::table()) {
            const QString folder = skins::folderPath(skin);
            const bool reversed = &skin != &skins::standard();
            if (!dir.mkpath(folder))
                return false;
            for (int lane = 1; lane <= layout::LaneCount; ++lane) {
                const int shown = reversed ? layout::LaneCount + 1 - lane : lane;
                if (!copy(skins::picturePath(":/runners", shown),
                          dir.filePath(skins::picturePath(folder, lane))))
                    return false;
            }
        }
        return true;
    }

private:
    static bool copy(const QString &from, const QString &to)
    {
        QFile source(from);
        QFile target(to);
        return source.open(QIODevice::ReadOnly) &&
               target.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               target.write(source.readAll()) == source.size();
    }

    QTemporaryDir folder_; // made first and removed last, around the time it is the working one
    bool filled_;
    WorkingFolder working_;
};

} // namespace tarvenna::support
