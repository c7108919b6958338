// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up benchmark's reference: a bare Qt Widgets program whose one window
// holds the same controls and menu as the main window, in the same places, with
// the same texts, and nothing else: no artwork, no design fonts, no tray icon,
// no settings, no secret store. What the program takes beyond this is its own.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window with the same controls"));

    auto* client = new QWidget(&window);
    client->setFixedSize(380, 240);
    window.setCentralWidget(client);

    (new QLabel(client))->setGeometry(0, 0, 380, 240); // where the background picture goes
    (new QLabel(QStringLiteral("Auto-Messages:"), client))->setGeometry(16, 0, 91, 13);
    auto* memo = new QPlainTextEdit(client);
    memo->setGeometry(15, 16, 350, 100);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(
        QStringLiteral("Welcome to the server\nNo team killing\nVisit our site for ban appeals"));
    (new QLabel(QStringLiteral("Time-Interval:"), client))->setGeometry(43, 124, 83, 13);
    auto* interval = new QComboBox(client);
    interval->setGeometry(131, 120, 80, 21);
    interval->addItems({QStringLiteral("1 minute"), QStringLiteral("3 minutes"),
                        QStringLiteral("5 minutes"), QStringLiteral("10 minutes"),
                        QStringLiteral("15 minutes")});
    interval->setCurrentIndex(2);
    (new QCheckBox(QStringLiteral("Multi-Bellcast"), client))->setGeometry(240, 122, 97, 17);
    (new QPushButton(QStringLiteral("Save"), client))->setGeometry(112, 146, 75, 25);
    (new QPushButton(QStringLiteral("Start"), client))->setGeometry(192, 146, 75, 25);
    (new QLabel(client))->setGeometry(69, 176, 243, 60); // where the banner goes

    window.menuBar()->addAction(QStringLiteral("Settings"));
    window.menuBar()->addAction(QStringLiteral("Info"));
    window.setFixedSize(window.sizeHint());
    window.show();
    return app.exec();
}
