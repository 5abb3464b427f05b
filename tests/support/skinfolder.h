// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// Both skins' pictures where the game looks for them: the standard runners, and as "cars" the
// same runners in reverse lane order, so that a switch changes every lane's picture. Window tests
// that type or pick a skin play in such a folder, so that the switch is made, not refused; it is
// the working folder while the object lives.
class SkinFolder {
public:
    SkinFolder() : filled_(folder_.isValid() && fill(folder_.path())), working_(folder_.path()) {}
    SkinFolder(const SkinFolder &) = delete;
    SkinFolder &operator=(const SkinFolder &) = delete;

    bool isValid() const { return filled_ && working_.entered(); }
    QString path() const { return folder_.path(); }

    // Writes (or writes again) both skins under root; files the tests may overwrite or remove.
    static bool fill(const QString &root)
    {
        const QDir dir(root);
        if (!dir.mkpath("skins/Default") || !dir.mkpath("skins/cars"))
            return false;
        for (int lane = 1; lane <= 6; ++lane) {
            const QString name = QString::number(lane) + ".gif";
            if (!copy(":/runners/" + name, dir.filePath("skins/Default/" + name)) ||
                !copy(":/runners/" + QString::number(7 - lane) + ".gif",
                      dir.filePath("skins/cars/" + name)))
                return false;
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
