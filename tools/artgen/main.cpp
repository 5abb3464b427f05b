// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the game's pictures and synthesises its sound cues:
//   artgen <game folder> <icon folder> <icon size>...
// writes skins/Default/1..6.gif, skins/cars/1..6.gif and sound/*.wav into the game folder, and
// the program icon at each size as <icon folder>/<size>.png, as scalable.svg and as its
// one-colour symbolic.svg.

#include "cars.h"
#include "gifwriter.h"
#include "icon.h"
#include "runners.h"
#include "sounds.h"

#include <QDir>
#include <QString>
#include <iostream>
#include <stdexcept>

namespace {

QString madeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make folder " + folder.toStdString());
    return folder;
}

void writeSet(const QString &folder, const QList<artgen::Animation> &animations)
{
    for (qsizetype lane = 1; lane <= animations.size(); ++lane)
        artgen::writeGif(folder + QString("/%1.gif").arg(lane), animations[lane - 1]);
}

} // namespace

int main(int argc, char *argv[])
{
    QList<int> iconSizes;
    for (int i = 3; i < argc; ++i)
        iconSizes.append(QByteArray(argv[i]).toInt());
    if (argc < 4 || iconSizes.contains(0)) {
        std::cerr << "usage: artgen <game folder> <icon folder> <icon size>...\n";
        return 2;
    }
    const QString gameFolder = QString::fromLocal8Bit(argv[1]);
    try {
        writeSet(madeFolder(gameFolder + "/skins/Default"), artgen::runnerAnimations());
        writeSet(madeFolder(gameFolder + "/skins/cars"), artgen::carAnimations());
        artgen::writeSounds(madeFolder(gameFolder + "/sound"));
        artgen::writeIcons(madeFolder(QString::fromLocal8Bit(argv[2])), iconSizes);
    } catch (const std::exception &error) {
        std::cerr << "artgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
