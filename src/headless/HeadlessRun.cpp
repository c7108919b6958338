// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/HeadlessRun.h"

#include "headless/ExitStatus.h"
#include "headless/RunFiles.h"
#include "run/BroadcastRules.h"
#include "run/SkippedTick.h"
#include "settings/Paths.h"
#include "system/Logging.h"
#include "system/ServiceNotify.h"
#include "system/StopRequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopedValueRollback>

namespace {

QString modeName(bool multi)
{
    return multi ? QStringLiteral("multi") : QStringLiteral("single");
}

} // namespace

HeadlessRun::HeadlessRun(QString passwordFile, std::chrono::milliseconds linePause, QObject* parent)
    : QObject(parent), m_passwordFile(std::move(passwordFile)), m_linePause(linePause)
{
    // A coarse timer may fire up to 5% off: 45 s on a 15-minute interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &HeadlessRun::tick);
}

bool HeadlessRun::start()
{
    // From the first wait on: the start's login may meet a slow server too.
    m_watchdog.start();
    try {
        apply(readRunPlan(m_passwordFile));
    } catch (...) {
        end(std::current_exception(), [](const RunFailure& failure) {
            qCCritical(lcRun).noquote() << "Cannot broadcast:" << failure.reason;
        });
        return false;
    }
    // A wrong password or an unreachable server is found while the service
    // manager still waits for the start, not one interval later. The
    // connection stays open for the first tick.
    try {
        m_run->logIn();
    } catch (...) {
        end(std::current_exception(),
            [this](const RunFailure& failure) { m_run->logFailure(failure); });
        return false;
    }
    // As the window's Start: from the first line, the first tick one interval later.
    m_timer.start(m_run->plan().interval());
    m_timers->start();
    ServiceNotify::send(QByteArrayLiteral("READY=1\nSTATUS=Broadcasting to ") +
                        endpointText(m_run->plan().login()).toUtf8());
    return true;
}

void HeadlessRun::apply(RunPlan plan)
{
    m_rotation = TRotationState{};
    if (m_timers)
        m_timers->stop();
    m_run = std::make_shared<BroadcastRun>(std::move(plan), m_rotation, m_connection, m_md5);
    m_run->start();
    // Posted, so the sending never runs inside the clocks' own timer events.
    m_timers = std::make_unique<MessageTimers>(m_run->tags(), [this] {
        QMetaObject::invokeMethod(this, &HeadlessRun::serveTimedMessages, Qt::QueuedConnection);
    });
    const RunPlan& in = m_run->plan();
    qCInfo(lcRun).noquote().nospace()
        << "Broadcasting " << in.messages().lineCount() << " lines to " << endpointText(in.login())
        << " every " << in.interval().count() << " ms, " << modeName(in.multi()) << " mode"
        << (in.skipEmptyServer() ? ", nothing while nobody is on" : "") << ", from " << StartDir();
}

void HeadlessRun::requestStop()
{
    m_stopRequested = true;
    if (m_pause)
        m_pause->quit();
    if (!m_inTick && !m_serving)
        finish(ExitStatus::Stopped);
}

void HeadlessRun::requestReload()
{
    if (m_finished)
        return;
    ServiceNotify::send("RELOADING=1");
    qCInfo(lcRun) << "Reading the settings and the messages again";
    try {
        m_pending = readRunPlan(m_passwordFile);
    } catch (const StopRequested&) {
        requestStop();
        return;
    } catch (...) {
        // The admin's edit is wrong, not the running service: it goes on as it was.
        qCCritical(lcRun).noquote()
            << "Reload failed, going on with the settings and messages in use:"
            << runFailureOf(std::current_exception()).reason;
        ServiceNotify::send("READY=1");
        return;
    }
    // A pass in progress ends before its next line; the new list starts after it.
    if (m_pause)
        m_pause->quit();
    if (!m_inTick && !m_serving)
        takePendingSettings();
}

void HeadlessRun::takePendingSettings()
{
    if (!m_pending)
        return;
    RunPlan plan = std::move(*m_pending);
    m_pending.reset();
    m_timer.stop();
    m_connection.Disconnect();
    apply(std::move(plan));
    m_timer.start(m_run->plan().interval());
    // A reload starts the tagged messages' clocks afresh, as a start does.
    m_timers->start();
    ServiceNotify::send("READY=1");
}

void HeadlessRun::tick()
{
    // A tick that falls due while a multi-mode pass is still sending is skipped,
    // and the log says so.
    if (m_finished)
        return;
    if (m_inTick) {
        logSkippedTick(TickSkipCause::PassStillSending, m_rotation);
        return;
    }
    // The interval's tick waits for the tagged messages being sent.
    if (m_serving) {
        m_tickWaiting = true;
        return;
    }
    {
        QScopedValueRollback inTick(m_inTick, true);
        // Held by the tick: a reload meanwhile replaces the run only after it.
        const std::shared_ptr<BroadcastRun> run = m_run;
        try {
            run->tick(hooks());
        } catch (...) {
            end(std::current_exception(), {}); // the tick has logged the reason
            return;
        }
    }
    if (m_stopRequested || StopRequest::requested())
        finish(ExitStatus::Stopped);
    else
        takePendingSettings();
    serveTimedMessages();
}

TickHooks HeadlessRun::hooks()
{
    TickHooks hooks;
    hooks.pauseAfterLine = [this](TickConnection::Clock::time_point lineSentAt) {
        pauseAfterLine(lineSentAt);
    };
    hooks.stopRequested = [this] { return passMustEnd(); };
    return hooks;
}

void HeadlessRun::serveTimedMessages()
{
    if (m_finished || m_inTick || m_serving || !m_timers)
        return;
    {
        QScopedValueRollback serving(m_serving, true);
        const std::shared_ptr<BroadcastRun> run = m_run;
        MessageTimers& timers = *m_timers;
        try {
            while (timers.hasWork() && !passMustEnd()) {
                if (timers.lookDue()) {
                    timers.lookTaken();
                    timers.queue(run->look(hooks()));
                    continue;
                }
                if (const std::optional<DueMessage> next = timers.takeNext())
                    run->sendMessage(next->message, hooks(), next->joined);
            }
        } catch (...) {
            end(std::current_exception(), {}); // the run has logged the reason
            return;
        }
    }
    if (m_stopRequested || StopRequest::requested()) {
        finish(ExitStatus::Stopped);
        return;
    }
    takePendingSettings();
    if (std::exchange(m_tickWaiting, false))
        tick();
}

void HeadlessRun::pauseAfterLine(TickConnection::Clock::time_point lineSentAt)
{
    // The wait for the line's confirmation counts as part of the pause.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_linePause - (TickConnection::Clock::now() - lineSentAt));
    if (passMustEnd() || left.count() <= 0)
        return;
    // Unlike the window's, this pause runs the event loop, so a stop or a
    // reload ends it at once and the watchdog is fed meanwhile.
    QEventLoop pause;
    m_pause = &pause;
    QTimer::singleShot(left, &pause, &QEventLoop::quit);
    pause.exec();
}

bool HeadlessRun::passMustEnd() const
{
    return m_stopRequested || m_pending || m_finished || StopRequest::requested();
}

void HeadlessRun::end(std::exception_ptr thrown, const std::function<void(const RunFailure&)>& log)
{
    const RunEnd ending = runEndOf(std::move(thrown));
    if (ending.failure && log)
        log(*ending.failure);
    finish(ending.status);
}

void HeadlessRun::finish(int status)
{
    if (m_finished)
        return;
    m_finished = true;
    m_exitStatus = status;
    m_timer.stop();
    if (m_timers)
        m_timers->stop();
    m_watchdog.stop();
    m_connection.Disconnect();
    ServiceNotify::send("STOPPING=1");
    qCInfo(lcRun) << "Stopped with exit status" << status;
    QCoreApplication::exit(status);
}
