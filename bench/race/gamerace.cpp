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
#include "platform/sound/sdlcueplayer.h"

#include <QTimer>
#include <QToolButton>

int main(int argc, char *argv[])
{
    tarvenna::GameApplication app(argc, argv);
    const quint32 seed = bench::raceSeed(app.arguments()).value_or(bench::PlayedSeed);
    tarvenna::SdlCuePlayer cues;
    tarvenna::ModalDialogs dialogs;
    TForm1 Form1({&cues, &dialogs, bench::seededSteps(seed), tarvenna::monotonicMilliseconds(), {}});
    dialogs.setParent(&Form1);

    // Connected after the window's own handler, so each tick is counted once it has run.
    int ticks = 0;
    QObject::connect(Form1.Timer1, &QTimer::timeout, [&] {
        ++ticks;
        if (!Form1.Timer1->isActive())
            bench::reportRaceEnd(ticks);
    });

    Form1.show();
    auto *stakeBox = tarvenna::ComponentIndex(&Form1).find<tarvenna::DropDownBox>("cbox1");
    stakeBox->setEditText(QStringLiteral("50"));
    emit stakeBox->changedByPlayer();
    bench::startRaceWhenSettled([&Form1] { Form1.start->click(); });
    return app.exec();
}
