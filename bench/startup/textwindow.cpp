// A window of the game's size that shows one line of text in the game's font: the least any
// window with a caption pays, font machinery included.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    bench::reportPhase("main");
    QApplication app(argc, argv);
    bench::reportPhase("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("text"));
    window.setFixedSize(771, 434);
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(11);
    window.setFont(font);
    QLabel line(QStringLiteral("Ваши кредиты:"), &window);
    line.move(144, 8);
    bench::reportPhase("window-built");
    bench::FirstPaintReporter reporter(window, bench::FirstPaintReporter::lingerFromArguments(app.arguments()));
    window.show();
    return app.exec();
}
