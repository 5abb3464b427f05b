// The least a Qt Widgets program can show: an empty window of the game's size.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    bench::reportPhase("main");
    QApplication app(argc, argv);
    bench::reportPhase("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(771, 434);
    bench::reportPhase("window-built");
    bench::FirstPaintReporter reporter(window, bench::FirstPaintReporter::lingerFromArguments(app.arguments()));
    window.show();
    return app.exec();
}
