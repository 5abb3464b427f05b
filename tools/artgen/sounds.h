// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/cues.h"

#include <QString>

namespace artgen {

// Synthesises the cue's sound into the file at path, in an existing folder, as 16-bit mono PCM WAV:
// the chime of a stake, the start signal, applause for the first runner home. Each cue of the
// game's table has its case here, so a cue without a sound does not build. Throws
// std::runtime_error.
void writeCue(const QString &path, tarvenna::Cue cue);

} // namespace artgen
