// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace tarvenna {

// Plays short sound cues from their files. The game's sound reaches the device only through this
// interface, so tests can record which cues a race plays.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    // Starts the WAV file at the path and returns at once; a cue still playing is cut off.
    virtual void play(const QString &path) = 0;

    // Maps a cue's path relative to a folder of game data to the file to play.
    using Locate = std::function<QString(const QString &)>;
    // Plays the file that locate finds for the cue. Looking along a search path stats a file in
    // each folder, which a player may do off the window's thread; this one looks at once.
    virtual void findAndPlay(const QString &cue, const Locate &locate) { play(locate(cue)); }
};

} // namespace tarvenna
