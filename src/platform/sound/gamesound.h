// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/cueplayer.h"
#include "platform/sound/cues.h"

#include <QString>
#include <functional>

namespace tarvenna {

// The game's cues as the window names them, by their purpose. Where a cue's file lies and whether
// anything plays at all is decided here: each cue is played from the first data folder that holds
// its file, and nothing plays while the sound is switched off, not even the alert a missing cue
// falls back to.
class GameSound {
public:
    // locate maps a cue's path relative to a folder of game data to the file to play; left
    // empty, the cue is played from the working folder. The player calls it, on its own thread
    // where it has one, so locate must be safe to call from there while the sound lives.
    explicit GameSound(CuePlayer &player, std::function<QString(const QString &)> locate = {});

    void play(Cue cue);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    CuePlayer &player_;
    std::function<QString(const QString &)> locate_;
    bool enabled_ = true;
};

} // namespace tarvenna
