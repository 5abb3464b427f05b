// SPDX-License-Identifier: GPL-3.0-or-later
// The references for the game's start-up: a window of the game's size that shows one line of
// text in the game's font (built with SHOW_ONE_LINE=1: the least any window with a caption pays,
// font machinery included), and the same window bare (SHOW_ONE_LINE=0: the least a Qt Widgets
// program can show).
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
    window.setWindowTitle(SHOW_ONE_LINE ? QStringLiteral("text") : QStringLiteral("bare"));
    window.setFixedSize(771, 434);
    if (SHOW_ONE_LINE) {
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        font.setPixelSize(11);
        window.setFont(font);
        (new QLabel(QStringLiteral("Ваши кредиты:"), &window))->move(144, 8);
    }
    bench::reportPhase("window-built");
    bench::FirstPaintReporter reporter(window, bench::FirstPaintReporter::lingerFromArguments(
                                                   app.arguments()));
    window.show();
    return app.exec();
}
