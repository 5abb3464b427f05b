// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace artgen {

// Synthesises the three sound cues into an existing folder as 16-bit mono PCM WAV files: beg.wav (the
// start signal), aplod.wav (applause for the first runner home) and bdz.wav (the chime of a
// stake). Throws std::runtime_error.
void writeSounds(const QString &folder);

} // namespace artgen
