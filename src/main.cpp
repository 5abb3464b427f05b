// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/unit1.h"
#include "platform/desktop/application.h"
#include "platform/desktop/dialogs.h"
#include "platform/desktop/startup.h"
#include "platform/sound/sdlcueplayer.h"

int main(int argc, char *argv[])
{
    tarvenna::leaveOutSilentBuses(std::chrono::seconds(1));
    tarvenna::GameApplication app(argc, argv);
    tarvenna::settleInDataFolder(QCoreApplication::applicationDirPath(),
                                 QStringLiteral(TARVENNA_DATA_FROM_PROGRAM));
    tarvenna::installQtTranslations(app);
    tarvenna::SdlCuePlayer cues;
    tarvenna::ModalDialogs dialogs;
    GameServices services;
    services.cues = &cues;
    services.dialogs = &dialogs;
    TForm1 Form1(services);
    dialogs.setParent(&Form1);
    Form1.show();
    return app.exec();
}
