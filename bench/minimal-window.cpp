// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reference for the start-up benchmark: a Qt Widgets program with one
// window of the main window's size and nothing else, built like the program.
// With --label the window shows one line of text, which brings in what every
// window with text needs (the font database, a font, text shaping), so the
// share of the difference that is merely "drawing text" can be told apart.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.setFixedSize(380, 262);
    if (QApplication::arguments().contains(QStringLiteral("--label"))) {
        auto* label = new QLabel(QStringLiteral("One line of text"), &window);
        label->move(16, 16);
    }
    window.show();
    return app.exec();
}
