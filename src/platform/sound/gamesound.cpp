// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/gamesound.h"

namespace tarvenna {

// An empty locate becomes the identity here, so play can call locate_ without checking it.
GameSound::GameSound(CuePlayer &player, std::function<QString(const QString &)> locate)
    : player_(player),
      locate_(locate ? std::move(locate) : [](const QString &relative) { return relative; })
{
}

// The player looks for the file, at every cue, so a file the player adds or changes while the
// game runs is played from then on.

void GameSound::play(Cue cue)
{
    if (enabled_)
        player_.findAndPlay(cueFile(cue).path, locate_);
}

} // namespace tarvenna
