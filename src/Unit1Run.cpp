// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The broadcast run: Start/Stop, the interval choice and the timer tick.

#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/MessageBox.h"
#include "gui/MultiLinePause.h"
#include "gui/PasswordLoader.h"
#include "gui/TestSeams.h"
#include "layout/DocumentLines.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "run/MessageTimers.h"
#include "run/RunPlan.h"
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

void TForm1::Button2Click()
{
    if (!m_running)
        StartBroadcast();
    else
        StopBroadcast();
}

void TForm1::StartBroadcast()
{
    m_running = true;
    ++m_runGeneration;
    CheckBox1->setEnabled(false);
    Button2->setText(StopCaption);
    Button1->setEnabled(false);
    Settings1->setEnabled(false);
    Memo1->setEnabled(false);
    ComboBox1->setEnabled(false);
    applyIntervalChoice();
    // The controls are locked while the run goes on, so the run is put
    // together from them once, here: the login's port converted, the list read
    // from the box as it lays it out. SkipEmptyServer has no control: the admin
    // writes it into the file, and a Start takes it up.
    RunPlan plan(m_state.LoginSettings, Timer1->intervalAsDuration(), CheckBox1->isChecked(),
                 loadRunSettings().SkipEmptyServer,
                 std::make_shared<DocumentLineSource>(*Memo1->document()));
    m_run = std::make_shared<BroadcastRun>(std::move(plan), m_state.RotationState, *IdTCPClient1,
                                           *MD51);
    // LineIndex from 0.
    m_run->start();
    if (m_timers)
        m_timers->stop();
    // Posted, so the sending never runs inside the clocks' own timer events.
    m_timers = std::make_shared<MessageTimers>(m_run->tags(), [self = QPointer<TForm1>(this)] {
        if (self)
            QMetaObject::invokeMethod(self, &TForm1::serveTimedMessages, Qt::QueuedConnection);
    });
    m_timers->start();
    // A Start before the window's first idle moment: the password is read from here.
    startStartupPasswordRead();
    // Nothing is sent at start: the first tick comes one full interval later.
    Timer1->start();
    // Start tells at once whether the login works, as the service does at its
    // start: once the window shows the run (the caption "Stop" painted), it
    // logs in, and the first tick sends on that connection.
    const quint64 generation = m_runGeneration;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_runGeneration)
            logInAtStart();
    });
}

void TForm1::logInAtStart()
{
    // A tick got there first (or is under way): it logs in itself.
    if (m_inTick || IdTCPClient1->Connected())
        return;
    // A tick that falls due while the login waits for the password is skipped.
    QScopedValueRollback inTick(m_inTick, true);
    const std::shared_ptr<BroadcastRun> run = m_run;
    try {
        if (!loginPasswordReady())
            return; // stopped meanwhile
        run->plan().setPassword(m_state.LoginSettings.RconPassword);
        run->logIn();
    } catch (const std::exception&) {
        const RunFailure failure = runFailureOf(std::current_exception());
        run->logFailure(failure);
        failurePath(failureSentence(run->plan().login(), failure));
    }
}

void TForm1::StopBroadcast()
{
    m_running = false;
    ++m_runGeneration;
    setEditingEnabled(true);
    Button2->setText(StartCaption);
    Timer1->stop();
    if (m_timers)
        m_timers->stop();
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
    // A timeout already queued when the run stopped.
    if (!m_running)
        return;
    // A tick that falls due while a multi-mode pass is still sending is skipped,
    // and the log says so.
    if (m_inTick) {
        logSkippedTick(m_tickWaitsIn, m_state.RotationState);
        return;
    }
    // The tick waits for the tagged messages being sent.
    if (m_serving) {
        m_tickWaiting = true;
        return;
    }
    {
        QScopedValueRollback inTick(m_inTick, true);
        // Held by the tick: a Stop and Start during its pause make a new run.
        const std::shared_ptr<BroadcastRun> run = m_run;
        if (!run)
            return;
        try {
            run->tick(runHooks(run));
        } catch (const std::exception&) {
            // The box says in the log's words what failed and what to check.
            failurePath(
                failureSentence(run->plan().login(), runFailureOf(std::current_exception())));
            return;
        }
    }
    serveTimedMessages();
}

TickHooks TForm1::runHooks(const std::shared_ptr<BroadcastRun>& run)
{
    const quint64 generation = m_runGeneration;
    const QPointer<TForm1> self(this);
    TickHooks hooks;
    // The window does not respond during the pause; pending events (Stop, the
    // Info dialog) are handled after it.
    hooks.pauseAfterLine = [](TickConnection::Clock::time_point lineSentAt) {
        const auto spent = TickConnection::Clock::now() - lineSentAt;
        if (spent < multiLinePause())
            QThread::usleep(static_cast<unsigned long>(
                std::chrono::duration_cast<std::chrono::microseconds>(multiLinePause() - spent)
                    .count()));
        QCoreApplication::processEvents();
    };
    // Stop (or Stop and Start again) pressed during the pause ends the pass quietly.
    hooks.stopRequested = [self, generation] {
        return !self || generation != self->m_runGeneration;
    };
    // While the server is slow to answer a query the window stays live, so a
    // Stop (or a closed window) ends the wait and nothing goes out after it.
    hooks.duringQueries = [self, generation] {
        QCoreApplication::processEvents();
        if (!self || generation != self->m_runGeneration)
            throw RunStopped();
    };
    // Without its password a login would send a digest the server must refuse:
    // the tick fails instead, so the run never shows Stop while sending nothing.
    hooks.readyToLogIn = [this, run] {
        if (!loginPasswordReady())
            return false;
        run->plan().setPassword(m_state.LoginSettings.RconPassword);
        return true;
    };
    return hooks;
}

void TForm1::serveTimedMessages()
{
    if (!m_running || m_inTick || m_serving || !m_timers)
        return;
    const QPointer<TForm1> self(this);
    {
        QScopedValueRollback serving(m_serving, true);
        const std::shared_ptr<BroadcastRun> run = m_run;
        const std::shared_ptr<MessageTimers> timers = m_timers;
        const quint64 generation = m_runGeneration;
        const TickHooks hooks = runHooks(run);
        try {
            while (self && generation == m_runGeneration && timers->hasWork()) {
                if (timers->lookDue()) {
                    timers->lookTaken();
                    timers->queue(run->look(hooks));
                    continue;
                }
                if (const std::optional<DueMessage> next = timers->takeNext())
                    run->sendMessage(next->message, hooks, next->joined);
            }
        } catch (const std::exception&) {
            if (self && generation == m_runGeneration)
                failurePath(
                    failureSentence(run->plan().login(), runFailureOf(std::current_exception())));
            return;
        }
    }
    if (self && std::exchange(m_tickWaiting, false) && m_running)
        Timer1Timer();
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
