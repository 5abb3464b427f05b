// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QString>

namespace tarvenna {

// The title of the game's boxes: the executable's file name up to its first period, the first
// letter upper case and every later letter lower case ("tarvenna" -> "Tarvenna").
QString applicationTitleFor(const QString &executablePath);

// The game's application object: its title follows applicationTitleFor(argv[0]) and its windows
// carry the game's icon.
class GameApplication : public QApplication {
    Q_OBJECT
public:
    GameApplication(int &argc, char **argv);
};

} // namespace tarvenna
