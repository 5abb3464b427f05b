// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/unit1.h"
#include "platform/application.h"
#include "platform/startup.h"

int main(int argc, char *argv[])
{
    tarvenna::GameApplication app(argc, argv);
    tarvenna::settleInDataFolder(QCoreApplication::applicationDirPath(),
                                 QStringLiteral(TARVENNA_DATA_FROM_PROGRAM));
    tarvenna::installQtTranslations(app);
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
