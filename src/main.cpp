#include "game/unit1.h"
#include "platform/application.h"

int main(int argc, char *argv[])
{
    tarvenna::GameApplication app(argc, argv);
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
