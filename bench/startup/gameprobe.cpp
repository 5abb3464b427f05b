// The game's own start-up (as in the program's main) with a watcher for its first paint.
#include "firstpaint.h"

#include "game/unit1.h"
#include "platform/application.h"

int main(int argc, char *argv[])
{
    tarvenna::GameApplication app(argc, argv);
    TForm1 Form1;
    bench::FirstPaintReporter reporter(Form1, bench::FirstPaintReporter::lingerFromArguments(app.arguments()));
    Form1.show();
    return app.exec();
}
