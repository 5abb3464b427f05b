// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/layout.h"
#include "platform/pictures/gifpicture.h"

#include <QColor>
#include <QPalette>
#include <QStringList>
#include <array>
#include <span>

// The looks of the field the selector offers, one row a skin: the selector, the art generator,
// the install and the tests all take their skins from the table.
namespace tarvenna::skins {

struct Skin {
    QString name; // as the selector lists it
    const char *folder;
    int startLine;
    int finishLine;
    std::array<int, layout::LaneCount> runnerTops;
    std::array<QColor, layout::LaneCount> (*laneColours)(const QPalette &system);
};

// What a skin's six pictures may cost together. Memory, drawn copies included: the real skins
// need under 2 MiB; six runners of 100 × 100 pixels and 100 frames each still fit four times
// over. Pixels decoded, each frame's whole area counted, the bound on the work of a switch: the
// real skins decode under 0.1 megapixel; one frame of the largest side a picture may have fits.
constexpr PictureLimits SkinBudget{.bytes = qint64(256) << 20, .pixels = qint64(16) << 20};

// Every skin, in the selector's order.
std::span<const Skin> table();
// The skin the window starts with, whose colours its lanes have.
const Skin &standard();
// The selector's items, in the table's order.
QStringList names();
// The skin of that name, or none: a partly typed name is no skin.
const Skin *find(const QString &name);
// The skin's folder, relative to a folder of game data; a skin is read whole from one folder.
QString folderPath(const Skin &skin);
// Where lane's picture lies in a skin's folder.
QString picturePath(const QString &skinFolder, int lane);

} // namespace tarvenna::skins
