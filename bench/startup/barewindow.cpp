// The least a Qt Widgets program can show: an empty window of the game's size.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(771, 434);
    bench::FirstPaintReporter reporter(window, bench::FirstPaintReporter::lingerFromArguments(app.arguments()));
    window.show();
    return app.exec();
}
