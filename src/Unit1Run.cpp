// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The broadcast run: Start/Stop, the interval choice and the timer tick.

#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/MessageBox.h"
#include "gui/MultiLinePause.h"
#include "gui/PasswordLoader.h"
#include "gui/TestSeams.h"
#include "layout/MessageLayout.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "secrets/DesktopSecretStore.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

const QString StartCaption = QStringLiteral("Start");
const QString StopCaption = QStringLiteral("Stop");
const QString FailureText = QStringLiteral("Connection failure - Check Settings");

std::chrono::milliseconds& passwordWait()
{
    static std::chrono::milliseconds limit = DesktopSecretStore::DefaultTimeLimit;
    return limit;
}

} // namespace

std::chrono::milliseconds passwordWaitLimit()
{
    return passwordWait();
}

void setPasswordWaitLimit(std::chrono::milliseconds limit)
{
    passwordWait() = limit;
}

bool TForm1::isRunning() const
{
    return Button2->text() != StartCaption;
}

void TForm1::Button2Click()
{
    if (Button2->text() == StartCaption)
        StartBroadcast();
    else
        StopBroadcast();
}

void TForm1::StartBroadcast()
{
    ++m_runGeneration;
    CheckBox1->setEnabled(false);
    Button2->setText(StopCaption);
    Button1->setEnabled(false);
    Settings1->setEnabled(false);
    Memo1->setEnabled(false);
    ComboBox1->setEnabled(false);
    applyIntervalChoice();
    m_state.RotationState.LineIndex = 0;
    m_state.RotationState.HoldingForPlayers = false;
    m_sayNotices.clear();
    // The settings are locked while the run goes on: their port is converted
    // here (and at a Save), and a port that cannot work fails the first tick.
    m_endpoint = CheckedEndpoint(m_state.LoginSettings);
    // No control in the window: the admin writes it into the file, and a Start takes it up.
    m_skipEmptyServer = loadRunSettings().SkipEmptyServer;
    // A Start before the window's first idle moment: the password is read from here.
    startStartupPasswordRead();
    // Nothing is sent at start: the first tick comes one full interval later.
    Timer1->start();
}

void TForm1::StopBroadcast()
{
    ++m_runGeneration;
    setEditingEnabled(true);
    Button2->setText(StartCaption);
    Timer1->stop();
    IdTCPClient1->Disconnect();
}

void TForm1::setEditingEnabled(bool enabled)
{
    CheckBox1->setEnabled(enabled);
    Button1->setEnabled(enabled);
    Settings1->setEnabled(enabled);
    Memo1->setEnabled(enabled);
    ComboBox1->setEnabled(enabled);
}

void TForm1::ComboBox1Change()
{
    applyIntervalChoice();
}

void TForm1::applyIntervalChoice()
{
    // With nothing chosen, the timer keeps the interval it has.
    if (const auto interval = intervalForLabel(ComboBox1->currentText()))
        Timer1->setInterval(*interval);
}

void TForm1::Timer1Timer()
{
    // A tick that falls due while a multi-mode pass is still sending is skipped,
    // and the log says so.
    if (m_inTick) {
        logSkippedTick(m_tickWaitsIn, m_state.RotationState);
        return;
    }
    QScopedValueRollback inTick(m_inTick, true);

    const quint64 generation = m_runGeneration;
    const QPointer<TForm1> self(this);
    PassControl pass;
    // The window does not respond during the pause; pending events (Stop, the
    // Info dialog) are handled after it.
    pass.pauseAfterLine = [](TickConnection::Clock::time_point lineSentAt) {
        const auto spent = TickConnection::Clock::now() - lineSentAt;
        if (spent < multiLinePause())
            QThread::usleep(static_cast<unsigned long>(
                std::chrono::duration_cast<std::chrono::microseconds>(multiLinePause() - spent)
                    .count()));
        QCoreApplication::processEvents();
    };
    // Stop (or Stop and Start again) pressed during the pause ends the pass quietly.
    pass.stopRequested = [self, generation] {
        return !self || generation != self->m_runGeneration;
    };
    // While the server is slow to answer a query the window stays live, so a
    // Stop (or a closed window) ends the wait and nothing goes out after it.
    pass.duringQueries = [self, generation] {
        QCoreApplication::processEvents();
        if (!self || generation != self->m_runGeneration)
            throw RunStopped();
    };
    const DocumentLineSource lines(*Memo1->document());
    BroadcastTick tick{*IdTCPClient1, *MD51, m_state.RotationState, lines, pass};
    // Without its password a login would send a digest the server must refuse:
    // the tick fails instead, so the run never shows Stop while sending nothing.
    tick.readyToLogIn = [this] { return loginPasswordReady(); };
    tick.notices = &m_sayNotices;
    tick.skipEmptyServer = m_skipEmptyServer;

    try {
        runBroadcastTick(m_state.LoginSettings, m_endpoint, CheckBox1->isChecked(), tick);
    } catch (const std::exception&) {
        // The box says in the log's words what failed and what to check.
        failurePath(failureSentence(m_state.LoginSettings, runFailureOf(std::current_exception())));
    }
}

bool TForm1::loginPasswordReady()
{
    // A login set by other means than the store holds its own password.
    if (!m_password->expects(m_state.LoginSettings))
        return true;
    const quint64 generation = m_runGeneration;
    const QPointer<TForm1> self(this);
    // Waits in a local event loop: other timers and events run meanwhile.
    QScopedValueRollback waitsIn(m_tickWaitsIn, TickSkipCause::WaitingForPassword);
    const bool ready = m_password->waitForPassword(passwordWaitLimit());
    if (!self || generation != m_runGeneration)
        return false; // stopped meanwhile
    if (ready)
        return true;
    // Said once why; then this tick takes the failure path like any other, and
    // the next Start asks the store again.
    if (takeStoreUnreadableNotice())
        MessageBox::show(this, storeUnreadableText());
    if (!self || generation != m_runGeneration)
        return false; // stopped while the notice was open
    throw PasswordUnavailableError(
        QStringLiteral("The password for %1 could not be read from the secret store "
                       "(keyring); unlock it, or type the password again in Settings.")
            .arg(endpointText(m_state.LoginSettings)));
}

void TForm1::failurePath(const QString& reason)
{
    Timer1->stop();
    MessageBox::show(this, FailureText, reason);
    StopBroadcast();
}
