// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>

// The game's sound cues, one row a cue. A new cue is one more purpose, one more row and its sound
// in the art generator; the window plays it by its purpose, and the tests take it from here.
namespace tarvenna {

// What a cue tells the player; the window names its cues by this alone.
enum class Cue { Stake, Start, FirstFinisher };

struct CueFile {
    Cue purpose;
    const char *what; // what the cue is, as a test or the art generator names it
    QString path;     // relative to a folder of game data
    // How long its sound lasts, in seconds: audible, and over before its moment is.
    double shortest;
    double longest;
};

// In the order a race plays them.
inline const auto CueTable = std::to_array<CueFile>({
    {Cue::Stake, "stake chime", QStringLiteral("sound/bdz.wav"), 0.05, 0.5},
    {Cue::Start, "start signal", QStringLiteral("sound/beg.wav"), 0.3, 3.0},
    {Cue::FirstFinisher, "applause", QStringLiteral("sound/aplod.wav"), 2.0, 6.0},
});

inline const CueFile &cueFile(Cue purpose)
{
    for (const CueFile &cue : CueTable) {
        if (cue.purpose == purpose)
            return cue;
    }
    Q_UNREACHABLE();
}

} // namespace tarvenna
