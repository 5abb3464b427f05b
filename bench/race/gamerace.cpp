// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window running one race of fixed work (see onerace.h): a stake on the first lane,
// placed as the player's typing places it, then START, with the runners' steps from the seed.
// Cues are played from the working folder's "sound", so a folder without one shows the race
// with no cue to play.
#include "onerace.h"

#include "game/unit1.h"
#include "platform/desktop/application.h"
#include "platform/desktop/componentindex.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/dropdownbox.h"
#include "platform/sound/gamesound.h"
#include "platform/sound/sdlcueplayer.h"

#include <QTimer>
#include <QToolButton>

int main(int argc, char *argv[])
{
    tarvenna::GameApplication app(argc, argv);
    const quint32 seed = bench::raceSeed(app.arguments()).value_or(bench::PlayedSeed);
    tarvenna::SdlCuePlayer cuePlayer;
    tarvenna::GameSound sound(cuePlayer);
    tarvenna::ModalDialogs dialogs;
    tarvenna::TForm1 Form1(
        {&sound, &dialogs, bench::seededSteps(seed), tarvenna::monotonicMilliseconds(), {}});
    dialogs.setParent(&Form1);
    const tarvenna::ComponentIndex controls(&Form1);

    // Connected after the window's own handler, so each tick is counted once it has run.
    int ticks = 0;
    auto *timer = controls.find<QTimer>(QStringLiteral("Timer1"));
    QObject::connect(timer, &QTimer::timeout, [&] {
        ++ticks;
        if (!timer->isActive())
            bench::reportRaceEnd(ticks);
    });

    Form1.show();
    auto *stakeBox = controls.find<tarvenna::DropDownBox>(QStringLiteral("cbox1"));
    stakeBox->setEditText(QStringLiteral("50"));
    emit stakeBox->changedByPlayer();
    auto *start = controls.find<QToolButton>(QStringLiteral("start"));
    bench::startRaceWhenSettled([start] { start->click(); });
    return app.exec();
}
