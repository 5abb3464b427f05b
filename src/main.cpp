// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/unit1.h"
#include "platform/desktop/application.h"
#include "platform/desktop/commandline.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/startup.h"
#include "platform/desktop/systemconventions.h"
#include "platform/files/datafolders.h"
#include "platform/files/regularfile.h"
#include "platform/sound/gamesound.h"
#include "platform/sound/sdlcueplayer.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    tarvenna::useStartingConsole();
    // Read before the application exists, so --help and --version answer without a display.
    const tarvenna::CommandLine commandLine = tarvenna::readCommandLine(
        tarvenna::argumentsAsTyped(argc, argv), QStringLiteral(TARVENNA_VERSION),
        QProcessEnvironment::systemEnvironment());
    if (!commandLine.play) {
        std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.errorOutput.toLocal8Bit().constData(), stderr);
        return commandLine.exitStatus;
    }

    // The desktop entry's id: the window manager and the Wayland compositor match the window to
    // its entry, its icon and its launcher by it. Under X they read it from WM_CLASS, whose
    // instance name Qt takes from RESOURCE_NAME (a player's own setting stays); its class stays
    // the application's name, which titles the boxes.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARVENNA_APP_ID));
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", TARVENNA_APP_ID);

    tarvenna::leaveOutSilentBuses(std::chrono::seconds(1));
    tarvenna::DisplayOpening displayOpening(QString::fromLocal8Bit(argv[0]),
                                            QProcessEnvironment::systemEnvironment());
    tarvenna::GameApplication app(argc, argv);
    displayOpening.opened();
    const tarvenna::DataFolders data = tarvenna::gameDataFolders(
        tarvenna::workingFolder(),
        tarvenna::gameDataFolder(QCoreApplication::applicationDirPath(),
                                 QStringLiteral(TARVENNA_DATA_FROM_PROGRAM)));
    tarvenna::installQtTranslations(app);
    const auto locate = [&data](const QString &relative) { return data.locate(relative); };
    tarvenna::SdlCuePlayer cuePlayer;
    tarvenna::GameSound sound(cuePlayer, locate);
    tarvenna::ModalDialogs dialogs;
    tarvenna::GameServices services;
    services.sound = &sound;
    services.dialogs = &dialogs;
    services.locate = locate;
    tarvenna::TForm1 Form1(services);
    dialogs.setParent(&Form1);
    Form1.show();
    return app.exec();
}
