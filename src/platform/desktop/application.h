// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>
#include <functional>

namespace tarvenna {

// The title of the game's boxes: the executable's file name up to its first period, the first
// letter upper case and every later letter lower case ("tarvenna" -> "Tarvenna").
QString applicationTitleFor(const QString &executablePath);

// Gives the application's windows the icon makeIcon makes right after the first paint of one of
// them, so that neither making it nor handing it to the window manager delays the first thing
// the player sees; when no window is on show at the first turn of the event loop, at that turn.
void giveWindowIconAfterFirstPaint(std::function<QIcon()> makeIcon);

// The game's application object: its title follows applicationTitleFor(argv[0]) and its windows
// carry the game's icon, from right after the first paint.
class GameApplication : public QApplication {
    Q_OBJECT
public:
    GameApplication(int &argc, char **argv);
};

} // namespace tarvenna
