// The reference for the start-up benchmark: a Qt Widgets program with one
// window of the main window's size and nothing else, built like the program.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.setFixedSize(380, 262);
    window.show();
    return app.exec();
}
