// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own start-up (as in the program's main) with a watcher for its first paint.
#include "firstpaint.h"

#include "game/unit1.h"
#include "platform/application.h"

int main(int argc, char *argv[])
{
    bench::reportPhase("main");
    tarvenna::GameApplication app(argc, argv);
    bench::reportPhase("application");
    TForm1 Form1;
    bench::reportPhase("window-built");
    bench::FirstPaintReporter reporter(Form1, bench::FirstPaintReporter::lingerFromArguments(app.arguments()));
    Form1.show();
    return app.exec();
}
