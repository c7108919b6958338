// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Tmd5.h"
#include "console/RconConnection.h"
#include "console/TickConnection.h"
#include "layout/MessageLines.h"
#include "run/BroadcastRules.h"
#include "run/RotationState.h"
#include "run/SayNotices.h"
#include "settings/LoginSettings.h"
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

// What a run without a window works from: both files read as the window reads
// them, and the password from its service sources.
struct HeadlessSettings
{
    TLoginSettings login;
    CheckedEndpoint endpoint; // of login, its port checked as the settings were read
    std::chrono::milliseconds interval{StartupInterval};
    bool multi = false;
    bool skipEmptyServer = false;
    // The message list, laid out as the window's box lays it out.
    std::shared_ptr<const MessageLines> lines;
};

// Reads the settings file, the message file and the password. Throws
// BadSettingsError with the reason when one of them cannot work: no settings
// file, an unreadable file, a bad port, no password; StopRequested when a stop
// comes while the list is laid out.
HeadlessSettings loadHeadlessSettings(const QString& passwordFile);

// The broadcast run without a window: Start at once, a tick on every interval
// through the same code as the window's, the display lines laid out as the
// window's box lays them out. It ends the event loop with the exit status of
// ExitStatus: on a stop request, or on the first failure.
//
// For a service manager: the start logs in once (sending no line) before it
// reports the service ready, so a wrong password or an unreachable server fails
// the start itself; a reload that cannot read its files, or finds no line to
// send, keeps what runs; the watchdog hears from the event loop and from
// inside every wait for the server, from the start's login on.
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
    void apply(const HeadlessSettings& settings);
    void logInAtStart();
    // Ends the run on what was thrown (RunEnd): a failure is logged with log,
    // when given; a stop needs no word.
    void end(std::exception_ptr thrown, const std::function<void(const RunFailure&)>& log);
    void takePendingSettings();
    void tick();
    void pauseAfterLine(TickConnection::Clock::time_point lineSentAt);
    bool passMustEnd() const;
    void finish(int status);

    QString m_passwordFile;
    std::chrono::milliseconds m_linePause;
    TLoginSettings m_login;
    CheckedEndpoint m_endpoint;
    bool m_multi = false;
    bool m_skipEmptyServer = false;
    std::chrono::milliseconds m_interval{StartupInterval};
    TRotationState m_rotation;
    SayNotices m_sayNotices;
    std::shared_ptr<const MessageLines> m_lines = std::make_shared<MessageLines>();
    QTimer m_timer;
    ServiceWatchdog m_watchdog;
    RconConnection m_connection;
    TMD5 m_md5;
    QPointer<QEventLoop> m_pause;
    std::optional<HeadlessSettings> m_pending; // read on a reload, taken once no tick runs
    bool m_inTick = false;
    bool m_stopRequested = false;
    bool m_finished = false;
    int m_exitStatus = 0;
};
