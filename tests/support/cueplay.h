// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/cues.h"
#include "support/gamesupport.h"
#include "support/playerinput.h"

#include <QTest>
#include <QToolButton>
#include <functional>

// The game's cues as the tests make the game play them, whatever the table holds.
namespace tarvenna::support {

inline const QString &cuePath(Cue cue)
{
    return cueFile(cue).path;
}

// Plays the moment of the game that sounds cue, as a player brings it about, from a window as
// it starts, and tells heard of each cue the way there sounds, the cue itself last. Every cue
// of the table has its case, so a cue the tests cannot bring about does not build.
inline void playTheCue(FakeGame &game, Cue cue, const std::function<void(Cue)> &heard = {})
{
    const auto sounded = [&](Cue played) {
        if (heard)
            heard(played);
    };
    const auto stakeAndStart = [&] {
        typeOver(stakeBox(game.form, 1)->lineEdit(), "50");
        sounded(Cue::Stake);
        QTest::mouseClick(control<QToolButton>(game.form, "start"), Qt::LeftButton);
        sounded(Cue::Start);
    };
    switch (cue) {
    case Cue::Stake:
        typeOver(stakeBox(game.form, 1)->lineEdit(), "5");
        sounded(Cue::Stake);
        return;
    case Cue::Start:
        stakeAndStart();
        return;
    case Cue::FirstFinisher:
        stakeAndStart();
        while (control<QTimer>(game.form, "Timer1")->isActive() &&
               game.form.race().finishCount == 0)
            runTicks(game, 1);
        sounded(Cue::FirstFinisher);
        return;
    }
}

} // namespace tarvenna::support
