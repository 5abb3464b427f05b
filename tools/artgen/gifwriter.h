// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace artgen {

// An animation as the game's pictures store it: every frame covers the whole logical screen,
// is cleared to the transparent background after it was shown, and shows for the same delay.
struct Animation {
    QSize screen;
    int delayCentiseconds = 0;
    int loopCount = 0; // 0 loops forever
    QList<QImage> frames; // drawings, transparent where nothing was drawn
};

// Writes a GIF89a with the shared palette as its only colour table. Throws std::runtime_error.
void writeGif(const QString &path, const Animation &animation);

} // namespace artgen
