// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace bench {

constexpr int SyntheticWidth = 400;
constexpr int SyntheticHeight = 300;
constexpr int SyntheticFrames = 60;

// A larger animation than any runner, to see how each decoder scales: by default 400 × 300, 60
// full-screen frames of a moving ring pattern in 255 colours, each with a moving transparent disc
// that lets the frame before show through, so composing has real work to do.
QByteArray syntheticAnimation(int width = SyntheticWidth, int height = SyntheticHeight,
                              int frames = SyntheticFrames);

} // namespace bench
