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

// The same car as a scalable SVG document, for desktops that draw the icon at any size.
QByteArray scalableIcon();

// The car's silhouette in one colour, as an SVG document on a 16-pixel square, for panels and
// other places that tint an icon to match the text beside it: the body with its window cut out
// and, apart from it, the wheels with their hubs cut out.
QByteArray symbolicIcon();

// Writes drawIcon(size) as <folder>/<size>.png for each of the sizes, and scalableIcon() and
// symbolicIcon() as <folder>/scalable.svg and <folder>/symbolic.svg, and the sizes up to 256 as
// the program's Windows icon, <folder>/tarvenna.ico. Throws std::runtime_error.
void writeIcons(const QString &folder, const QList<int> &sizes);

} // namespace artgen
