// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RunTestBase.h"

#include "MainWindowFixture.h"
#include "console/RconConnection.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace std::chrono_literals;

const QString RunTestBase::Failure = QStringLiteral("Connection failure - Check Settings");
const QString RunTestBase::Password = QStringLiteral("s3cret pw");

void RunTestBase::init()
{
    // No settings file, so no dialogs: a first start would ask for the login.
    m_window = std::make_unique<MainWindowFixture>(MainWindowOptions{.dialogs = false});
    m_form = &m_window->createWindows();
    // The first activation loads the saved state; wait for it, not for one
    // round of events, which may come before its queued work.
    QVERIFY(m_window->show());
    shortenTimeouts();
}

void RunTestBase::cleanup()
{
    m_form = nullptr;
    m_window.reset();
    m_server.reset();
}

void RunTestBase::shortenTimeouts()
{
    ConsoleTimeouts timeouts;
    timeouts.connect = 2000ms;
    timeouts.greeting = 1500ms;
    timeouts.login = 1500ms;
    timeouts.write = 1500ms;
    m_form->IdTCPClient1->setTimeouts(timeouts);
}

void RunTestBase::startServer(const QStringList& extra, const QString& password)
{
    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start(extra, password));
    state().LoginSettings.HostIP = QStringLiteral("127.0.0.1");
    state().LoginSettings.RconPort = QString::number(m_server->port());
    state().LoginSettings.RconPassword = password;
}

void RunTestBase::setLines(const QString& text)
{
    m_form->Memo1->setPlainText(text);
}
