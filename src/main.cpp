#include "Unit1.h"
#include "platform/Application.h"

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    Application::setApplicationDisplayName(
        QStringLiteral("Vaskel-Bellcast - Version 0.2 for Battlefield 2"));
    TForm1 form1;
    Form1 = &form1;
    form1.show();
    return app.exec();
}
