// The program's entry: the application, the start directory, the three windows
// and the event loop.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "gui/Application.h"
#include "settings/Paths.h"

#include <QScopeGuard>

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    Application::setTitle(programTitle());
    Application::setWindowIcon(programIcon());
    // Ties the windows to the installed desktop entry and its icon.
    Application::setDesktopFileName(QStringLiteral("org.vaskelbellcast.VaskelBellcast"));
    // The program keeps its files in the directory it was started from; this is read
    // once, before any window exists.
    captureStartDir();

    try {
        // The dialogs belong to the main window: closing one while the main window is
        // hidden in the tray then never counts as the last window closing.
        TForm1 form1;
        const auto forgetWindows = qScopeGuard([] {
            Form3 = nullptr;
            Form2 = nullptr;
            Form1 = nullptr;
        });
        Form1 = &form1;
        Form2 = new TForm2(&form1);
        Form3 = new TForm3(&form1);

        form1.show();
        app.exec();
    } catch (...) {
        Application::reportCurrentException();
    }
    return 0;
}
