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
    m_recorder = std::make_unique<MessageBoxRecorder>();
    LoginSettings = TLoginSettings{};
    RotationState = TRotationState{};
    m_startDir = std::make_unique<TempStartDir>();
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    // The first activation loads the saved state; wait for it, not for one
    // round of events, which may come before its queued work.
    QVERIFY(showUntilFirstActivation(*m_form));
    shortenTimeouts();
}

void RunTestBase::cleanup()
{
    m_form.reset();
    Form1 = nullptr;
    m_startDir.reset();
    m_server.reset();
    m_recorder.reset();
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
    LoginSettings.HostIP = QStringLiteral("127.0.0.1");
    LoginSettings.RconPort = QString::number(m_server->port());
    LoginSettings.RconPassword = password;
}

void RunTestBase::setLines(const QString& text)
{
    m_form->Memo1->setPlainText(text);
}
