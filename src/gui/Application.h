// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

// The application object. Its one addition to QApplication is the default error
// report: an exception that escapes an event handler is shown in a message box
// with its text, and the event loop goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of the exception currently being handled; call from a catch block.
    static void reportCurrentException();

    // The application title, the caption of the program's message boxes.
    static void setTitle(const QString& title);
    static QString title();

    // The window that error reports are parented on (the main window).
    static void setReportParent(QWidget* window);
};
