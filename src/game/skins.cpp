// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/skins.h"

#include <algorithm>

namespace tarvenna::skins {

namespace {

std::array<QColor, layout::LaneCount> standardColours(const QPalette &system)
{
    return {QColor(255, 255, 0), QColor(128, 0, 0),
            system.color(QPalette::Active, QPalette::Highlight), // the active title bar's colour
            QColor(255, 0, 0), QColor(0, 255, 0),
            system.color(QPalette::Active, QPalette::Base)}; // a window's background colour
}

std::array<QColor, layout::LaneCount> carColours(const QPalette &)
{
    const QColor grey(128, 128, 128), silver(192, 192, 192);
    return {grey, silver, grey, silver, grey, silver};
}

} // namespace

// The table's size is its rows': a new skin is one more row here and its pictures in the art
// generator.
std::span<const Skin> table()
{
    // A row a line.
    // clang-format off
    static const auto skins = std::to_array<Skin>({
        {QStringLiteral("Стандартные"), "skins\\Default\\", 72, 635, {2, 2, 2, 2, 2, 2}, standardColours},
        {QStringLiteral("Машинки"), "skins\\cars\\", 100, 620, {30, 20, 30, 30, 30, 30}, carColours},
    });
    // clang-format on
    return skins;
}

const Skin &standard()
{
    return table().front();
}

QStringList names()
{
    QStringList names;
    for (const Skin &skin : table())
        names << skin.name;
    return names;
}

const Skin *find(const QString &name)
{
    const auto skins = table();
    const auto found = std::find_if(skins.begin(), skins.end(),
                                    [&](const Skin &skin) { return skin.name == name; });
    return found == skins.end() ? nullptr : &*found;
}

// Skin folders are named with the backslash; every platform reads the same files with '/'.
QString folderPath(const Skin &skin)
{
    QString path = QLatin1String(skin.folder);
    path.replace(u'\\', u'/');
    path.chop(1); // the separator the pictures' names follow
    return path;
}

QString picturePath(const QString &skinFolder, int lane)
{
    return skinFolder + u'/' + QString::number(lane) + QStringLiteral(".gif");
}

} // namespace tarvenna::skins
