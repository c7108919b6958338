// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Tmd5.h"
#include "console/RconConnection.h"
#include "console/TickConnection.h"
#include "run/BroadcastRun.h"
#include "run/MessageTimers.h"
#include "run/RotationState.h"
#include "run/RunPlan.h"
#include "system/ServiceWatchdog.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QEventLoop;

// The broadcast run without a window: Start at once, a tick on every interval
// through the window's code, lines laid out as the window's box lays them out;
// ends the event loop with ExitStatus's status on a stop request or the first
// failure. The start logs in before it reports the service ready (a wrong
// password fails the start); a reload that cannot read its files keeps what
// runs; the watchdog hears from every wait for the server.
class HeadlessRun : public QObject
{
    Q_OBJECT
public:
    HeadlessRun(QString passwordFile, std::chrono::milliseconds linePause,
                QObject* parent = nullptr);

    // Reads the files, logs in and starts the timer, then tells the service
    // manager it is ready. False (with the reason logged once at error
    // priority, or after a stop) when the run cannot go on; exitStatus() says how.
    bool start();

    void requestStop();
    void requestReload();

    int exitStatus() const { return m_exitStatus; }

private:
    void apply(RunPlan plan);
    // Ends the run on what was thrown (RunEnd): a failure is logged with log,
    // when given; a stop needs no word.
    void end(std::exception_ptr thrown, const std::function<void(const RunFailure&)>& log);
    void takePendingSettings();
    void tick();
    // Sends what the tagged messages' clocks queued, and looks at the game
    // when that is due, one after another, once no tick runs.
    void serveTimedMessages();
    TickHooks hooks();
    void pauseAfterLine(TickConnection::Clock::time_point lineSentAt);
    bool passMustEnd() const;
    void finish(int status);

    QString m_passwordFile;
    std::chrono::milliseconds m_linePause;
    TRotationState m_rotation;
    QTimer m_timer;
    ServiceWatchdog m_watchdog;
    RconConnection m_connection;
    TMD5 m_md5;
    // The run of the settings in use; a tick holds it, so a reload meanwhile
    // replaces it only after that tick.
    std::shared_ptr<BroadcastRun> m_run;
    std::unique_ptr<MessageTimers> m_timers; // the clocks of m_run's tagged messages
    QPointer<QEventLoop> m_pause;
    std::optional<RunPlan> m_pending; // read on a reload, taken once no tick runs
    bool m_inTick = false;
    bool m_serving = false;     // sending tagged messages
    bool m_tickWaiting = false; // the interval came while they were sent
    bool m_stopRequested = false;
    bool m_finished = false;
    int m_exitStatus = 0;
};
