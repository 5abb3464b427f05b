// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

#include <limits>

namespace artgen {

// Holds the shared colour table and reduces free-colour drawings to it. toPaletteImage decides for
// each pixel between transparency and an ink, and nearestInk finds that ink by searching the
// table, so the table's order fixes the index values stored in the picture.
const QList<QRgb> &gifPalette()
{
    // The background has to stay first, because transparentIndex is 0 and nearestInk starts its
    // search at 1.
    static const QList<QRgb> palette = {
        ink::background, ink::outline, ink::charcoal, ink::grey, ink::silver, ink::offWhite,
        ink::skin, ink::skinShade, ink::darkBrown, ink::brown, ink::tan, ink::red, ink::darkRed,
        ink::orange, ink::yellow, ink::darkGreen, ink::green, ink::lightGreen, ink::navy, ink::blue,
        ink::skyBlue, ink::darkPurple, ink::purple, ink::pink, ink::teal, ink::cream, ink::gold,
        ink::lilac, ink::olive, ink::smoke, ink::tyre, ink::rust,
    };
    return palette;
}

// Compares squared RGB distances, at most 3 * 255 * 255 = 195075, so int suffices. On a tie the
// lower index wins.
static int nearestInk(QRgb colour)
{
    const QList<QRgb> &palette = gifPalette();
    int best = 1;
    int bestDistance = std::numeric_limits<int>::max();
    // The background is left out: a drawn pixel must never turn transparent by being pale.
    for (int index = 1; index < palette.size(); ++index) {
        const int dr = qRed(colour) - qRed(palette[index]);
        const int dg = qGreen(colour) - qGreen(palette[index]);
        const int db = qBlue(colour) - qBlue(palette[index]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

QImage toPaletteImage(const QImage &drawing)
{
    // ARGB32 is not premultiplied, so a half-covered pixel is matched by its full colour, not a
    // darkened one.
    const QImage source = drawing.convertToFormat(QImage::Format_ARGB32);
    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(gifPalette());
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(qAlpha(in[x]) < 128 ? transparentIndex : nearestInk(in[x]));
    }
    return indexed;
}

} // namespace artgen
