// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// The one small colour table that every runner and car picture shares. Drawing only in these
// inks, without antialiasing, keeps the pictures crisp and free of a white fringe.
namespace artgen::ink {
inline constexpr QRgb background = qRgb(255, 255, 255); // also the transparent colour
inline constexpr QRgb outline = qRgb(28, 24, 32);
inline constexpr QRgb charcoal = qRgb(64, 64, 74);
inline constexpr QRgb grey = qRgb(124, 126, 136);
inline constexpr QRgb silver = qRgb(188, 192, 202);
inline constexpr QRgb offWhite = qRgb(236, 232, 220);
inline constexpr QRgb skin = qRgb(250, 202, 160);
inline constexpr QRgb skinShade = qRgb(212, 150, 112);
inline constexpr QRgb darkBrown = qRgb(96, 58, 30);
inline constexpr QRgb brown = qRgb(150, 96, 52);
inline constexpr QRgb tan = qRgb(204, 156, 100);
inline constexpr QRgb red = qRgb(214, 40, 40);
inline constexpr QRgb darkRed = qRgb(138, 20, 28);
inline constexpr QRgb orange = qRgb(242, 140, 36);
inline constexpr QRgb yellow = qRgb(250, 216, 60);
inline constexpr QRgb darkGreen = qRgb(36, 108, 44);
inline constexpr QRgb green = qRgb(78, 172, 62);
inline constexpr QRgb lightGreen = qRgb(156, 216, 92);
inline constexpr QRgb navy = qRgb(34, 46, 110);
inline constexpr QRgb blue = qRgb(58, 110, 212);
inline constexpr QRgb skyBlue = qRgb(146, 196, 240);
inline constexpr QRgb darkPurple = qRgb(64, 38, 84);
inline constexpr QRgb purple = qRgb(128, 80, 164);
inline constexpr QRgb pink = qRgb(240, 150, 172);
inline constexpr QRgb teal = qRgb(36, 156, 164);
inline constexpr QRgb cream = qRgb(246, 236, 196);
inline constexpr QRgb gold = qRgb(222, 172, 40);
inline constexpr QRgb lilac = qRgb(182, 142, 212);
inline constexpr QRgb olive = qRgb(92, 104, 42);
inline constexpr QRgb smoke = qRgb(172, 172, 178);
inline constexpr QRgb tyre = qRgb(44, 44, 48);
inline constexpr QRgb rust = qRgb(178, 72, 34);
} // namespace artgen::ink

namespace artgen {

// The GIF colour table: 32 inks, the background first, so that index 0 is the transparent one.
const QList<QRgb> &gifPalette();
inline constexpr int transparentIndex = 0;

// Maps a drawing (transparent where nothing was drawn) onto the palette. Pixels less than half
// covered become transparent; the rest take the nearest ink.
QImage toPaletteImage(const QImage &drawing);

} // namespace artgen
