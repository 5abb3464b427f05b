// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tarvenna::support {

// Both skins' pictures where the game looks for them: the standard runners, and as "cars" the
// same runners in reverse lane order, so that a switch changes every lane's picture. Window tests
// that type or pick a skin play in such a folder, so that the switch is made, not refused; it is
// the working folder while the object lives.
class SkinFolder {
public:
    SkinFolder() : previous_(QDir::currentPath())
    {
        valid_ = folder_.isValid() && fill(folder_.path()) && QDir::setCurrent(folder_.path());
    }
    ~SkinFolder() { QDir::setCurrent(previous_); }
    SkinFolder(const SkinFolder &) = delete;
    SkinFolder &operator=(const SkinFolder &) = delete;

    bool isValid() const { return valid_; }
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

    QString previous_;
    QTemporaryDir folder_;
    bool valid_ = false;
};

} // namespace tarvenna::support
