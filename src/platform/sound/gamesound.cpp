// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/gamesound.h"

namespace tarvenna {

GameSound::GameSound(CuePlayer &player, std::function<QString(const QString &)> locate)
    : player_(player),
      locate_(locate ? std::move(locate) : [](const QString &relative) { return relative; })
{
}

void GameSound::play(Cue cue)
{
    if (enabled_)
        player_.play(locate_(cueFile(cue).path));
}

} // namespace tarvenna
