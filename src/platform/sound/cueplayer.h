// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvenna {

// Plays the game's short sound cues. The window reaches sound only through this interface,
// so tests can record which cues a race plays.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    // Starts the WAV file at the relative path and returns at once; a cue still playing is cut off.
    virtual void play(const QString &relativePath) = 0;
};

} // namespace tarvenna
