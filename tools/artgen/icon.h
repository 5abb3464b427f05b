// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace artgen {

// The program icon at one size: a chunky red car, seen from the side, that fills the square with
// transparency around it. Drawn afresh at each size rather than scaled from one picture, with an
// outline at least a pixel wide, so it stays a car in a 16-pixel menu.
QImage drawIcon(int size);

// Writes drawIcon(size) as <folder>/<size>.png for each of the sizes. Throws std::runtime_error.
void writeIcons(const QString &folder, const QList<int> &sizes);

} // namespace artgen
