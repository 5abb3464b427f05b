// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own start-up (as in the program's main) with a watcher for its first paint.
#include "firstpaint.h"

#include "game/unit1.h"
#include "platform/desktop/application.h"
#include "platform/desktop/dialogs.h"
#include "platform/sound/gamesound.h"
#include "platform/sound/sdlcueplayer.h"

int main(int argc, char *argv[])
{
    bench::reportPhase("main");
    tarvenna::GameApplication app(argc, argv);
    bench::reportPhase("application");
    tarvenna::SdlCuePlayer cuePlayer;
    tarvenna::GameSound sound(cuePlayer);
    tarvenna::ModalDialogs dialogs;
    tarvenna::GameServices services;
    services.sound = &sound;
    services.dialogs = &dialogs;
    tarvenna::TForm1 Form1(services);
    dialogs.setParent(&Form1);
    bench::reportPhase("window-built");
    bench::FirstPaintReporter reporter(Form1, bench::FirstPaintReporter::lingerFromArguments(app.arguments()));
    Form1.show();
    return app.exec();
}
