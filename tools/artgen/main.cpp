// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the game's pictures and synthesises its sound cues:
//   artgen <game folder> <art folder> <icon folder> <icon size>...
// writes every skin's six pictures and every cue of the game's tables into the game folder,
// lists them, relative to it, in <art folder>/game-files.txt, copies the standard skin's runners
// to <art folder>/runners/1..6.gif for the program to start with, and writes the program icon at
// each size as <icon folder>/<size>.png, as scalable.svg and as its one-colour symbolic.svg.

#include "cars.h"
#include "gifwriter.h"
#include "icon.h"
#include "runners.h"
#include "sounds.h"

#include "game/skins.h"
#include "platform/sound/cues.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace {

using tarvenna::layout::LaneCount;
namespace skins = tarvenna::skins;

// Each skin's pictures, by the folder of its row in the game's skin table.
const struct {
    const char *folder;
    QList<artgen::Animation> (*draw)();
} Drawings[] = {
    {"skins/Default", artgen::runnerAnimations},
    {"skins/cars", artgen::carAnimations},
};

std::runtime_error failure(const QString &what)
{
    return std::runtime_error(what.toStdString());
}

QString madeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw failure("cannot make folder " + folder);
    return folder;
}

QList<artgen::Animation> drawingOf(const skins::Skin &skin)
{
    const QString folder = skins::folderPath(skin);
    for (const auto &drawing : Drawings) {
        if (folder == QLatin1String(drawing.folder)) {
            const QList<artgen::Animation> animations = drawing.draw();
            if (animations.size() != LaneCount)
                throw failure(QString("the skin \"%1\" is drawn with %2 pictures, not %3")
                                  .arg(skin.name)
                                  .arg(animations.size())
                                  .arg(LaneCount));
            return animations;
        }
    }
    throw failure(QString("nothing draws the skin \"%1\" in %2").arg(skin.name, folder));
}

// A drawing no row of the table asks for is a skin's folder misspelt on one side or the other.
void checkEveryDrawingHasItsSkin()
{
    for (const auto &drawing : Drawings) {
        const auto table = skins::table();
        if (std::none_of(table.begin(), table.end(), [&](const skins::Skin &skin) {
                return skins::folderPath(skin) == QLatin1String(drawing.folder);
            }))
            throw failure(QString("%1 is drawn, but no skin has that folder").arg(drawing.folder));
    }
}

// Writes the game folder's files and returns their paths relative to it.
QStringList writeGameFiles(const QString &gameFolder)
{
    checkEveryDrawingHasItsSkin();
    QStringList written;
    for (const skins::Skin &skin : skins::table()) {
        const QList<artgen::Animation> animations = drawingOf(skin);
        madeFolder(gameFolder + u'/' + skins::folderPath(skin));
        for (int lane = 1; lane <= LaneCount; ++lane) {
            const QString picture = skins::picturePath(skins::folderPath(skin), lane);
            artgen::writeGif(gameFolder + u'/' + picture, animations[lane - 1]);
            written << picture;
        }
    }
    for (const tarvenna::CueFile &cue : tarvenna::CueTable) {
        const QString path = gameFolder + u'/' + cue.path;
        madeFolder(QFileInfo(path).path());
        artgen::writeCue(path, cue.purpose);
        written << cue.path;
    }
    return written;
}

void copyStartRunners(const QString &gameFolder, const QString &runnersFolder)
{
    const QString standard = gameFolder + u'/' + skins::folderPath(skins::standard());
    for (int lane = 1; lane <= LaneCount; ++lane) {
        const QString to = skins::picturePath(runnersFolder, lane);
        QFile::remove(to);
        if (!QFile::copy(skins::picturePath(standard, lane), to))
            throw failure("cannot write " + to);
    }
}

void writeList(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 ||
        !file.commit())
        throw failure(path + ": " + file.errorString());
}

} // namespace

int main(int argc, char *argv[])
{
    QList<int> iconSizes;
    for (int i = 4; i < argc; ++i)
        iconSizes.append(QByteArray(argv[i]).toInt());
    if (argc < 5 || iconSizes.contains(0)) {
        std::cerr << "usage: artgen <game folder> <art folder> <icon folder> <icon size>...\n";
        return 2;
    }
    const QString gameFolder = QString::fromLocal8Bit(argv[1]);
    const QString artFolder = QString::fromLocal8Bit(argv[2]);
    try {
        const QStringList written = writeGameFiles(madeFolder(gameFolder));
        copyStartRunners(gameFolder, madeFolder(artFolder + "/runners"));
        writeList(artFolder + "/game-files.txt", written);
        artgen::writeIcons(madeFolder(QString::fromLocal8Bit(argv[3])), iconSizes);
    } catch (const std::exception &error) {
        std::cerr << "artgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
