// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "Unit1.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// The main window shown in a start directory of its own with no settings files,
// message boxes recorded, short console time limits, and a practice console to
// broadcast to: the common ground of the run tests, which drive ticks by
// calling the timer handler.
class RunTestBase : public QObject
{
    Q_OBJECT
protected slots:
    void init();
    void cleanup();

protected:
    static const QString Failure;
    static const QString Password;

    void startServer(const QStringList& extra = {}, const QString& password = Password);
    void setLines(const QString& text);
    void tick() { m_form->Timer1Timer(); }
    QStringList says() const { return m_server->says(); }
    void shortenTimeouts();
    const QStringList& boxes() { return m_window->boxes().texts; }
    ProgramState& state() { return m_window->state(); }

    std::unique_ptr<MainWindowFixture> m_window;
    TForm1* m_form = nullptr; // the fixture's window
    std::unique_ptr<PracticeConsole> m_server;
};
