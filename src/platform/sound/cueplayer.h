// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace tarvenna {

// Plays short sound cues from their files. The game's sound reaches the device only through this
// interface, so tests can record which cues a race plays.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    // Starts the WAV file at the path and returns at once; a cue still playing is cut off.
    virtual void play(const QString &path) = 0;
};

} // namespace tarvenna
