// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/TickConnection.h"
#include "run/BroadcastRules.h"
#include "run/GameWatch.h"
#include "run/LineFiller.h"
#include "run/RotationState.h"
#include "run/RunPlan.h"
#include "run/SayNotices.h"
#include "run/TimedMessages.h"
#include "settings/LoginSettings.h"

#include <functional>

class RconConnection;
class TMD5;

// What a runner does for a tick while it waits: its pause between the lines
// of a pass, its stop, and whether the login may go ahead.
struct TickHooks
{
    // The pause between lines, with whatever event processing the runner needs.
    // It is counted from when the line went out: the wait for the server's
    // confirmation is part of it, not added to it.
    std::function<void(TickConnection::Clock::time_point lineSentAt)> pauseAfterLine;
    // Asked before the first line and after each pause: true ends the tick
    // before its next line.
    std::function<bool()> stopRequested;
    // Asked before a login: false ends the tick quietly (the run was stopped
    // while the window waited for its password); it throws when the password
    // cannot be had, a failure like any other of the tick. Empty: always ready.
    std::function<bool()> readyToLogIn = {};
    // Called in every slice of a query's wait (the window handles its events
    // there, so a Stop is seen while the server is slow to answer); throws
    // RunStopped to end the wait. Empty: the program's stop request alone.
    std::function<void()> duringQueries = {};
};

// A message that came due on a moment of the game; for {on join}, the names
// of the players who joined.
struct DueMessage
{
    qint32 message = 0;
    std::optional<QByteArray> joined;
};

// What one display line of the list would show players, for a run that sends
// nothing: the text as it would go out ("Server: " not included), or why not.
struct LinePreview
{
    qint32 line = 0;  // the display line of the box, from 0
    qint32 part = 0;  // a filled message: which of its filled display lines
    qint32 parts = 1; // ... of how many
    enum class Outcome
    {
        Shown,
        Blank,
        HeldBack,
    };
    Outcome outcome = Outcome::Shown;
    QString text; // Shown: as players read it; HeldBack: why
    // A tagged message: its number and schedule, "Line 4 (every 10 minutes, next
    // 18:20:00)"; empty for a line of an untagged message.
    QString label = {};
};

// What a run would do, nothing sent: each display line, and with
// skipEmptyServer the server's answer about its players.
struct RunPreview
{
    QList<LinePreview> lines;
    std::optional<QueryAnswer> players;
};

// One broadcast run, the same for the window, --headless and the dry run: the
// plan it works from, where the rotation stands and what it has warned about,
// on the connection and digest of its runner, which owns the timer and calls
// tick() on every interval. A tick sends the line due (single mode) or every
// line with the pause after each (multi mode), each confirmed, moving the
// rotation on by display lines. A message with placeholders is filled first and
// the filled text cut as the box would cut it; one that cannot be filled is
// held back with a warning once per run and cause. A failure is logged once,
// with host, port and reason, then thrown on; StopRequested goes on unlogged.
class BroadcastRun
{
public:
    BroadcastRun(RunPlan plan, TRotationState& rotation, RconConnection& connection, TMD5& md5,
                 LineFiller::Clock clock = &QDateTime::currentDateTime);

    const RunPlan& plan() const { return m_plan; }
    RunPlan& plan() { return m_plan; }
    const TRotationState& rotation() const { return m_rotation; }

    // A Start: the rotation from its first line, every warning afresh.
    void start();

    // Opens the connection to the plan's endpoint and logs in ("Logged in to
    // host:port"), as a start that tells at once whether the login works.
    // Throws as RconConnection::openAndLogIn does, BadSettingsError for a port
    // that cannot work.
    void logIn();

    // One tick, as the class comment says.
    void tick(const TickHooks& hooks);

    // One message on its own, outside the rotation: logged in and checked for
    // players as a tick is, filled, and its display lines sent with the pause
    // after each, as a multi-mode pass sends a message. The rotation stays.
    // With joined (an {on join} message), {player} is those names and the
    // message goes out whether or not the server was empty.
    void sendMessage(qint32 message, const TickHooks& hooks,
                     const std::optional<QByteArray>& joined = std::nullopt);

    // The messages' tags, read once when the run was made.
    const TimedMessages& tags() const { return m_tags; }

    // One look at the game for the {on ...} messages: the map and the players,
    // as they need, on the run's connection (logged in when it is not). A query
    // left unanswered is asked once more after a new login; unanswered again, it
    // fails as a failed say does (logged, thrown). The first look after start()
    // only notes what is there. Returns the messages due, in list order.
    QList<DueMessage> look(const TickHooks& hooks);

    // Logs in when not connected, and fills every message as a multi-mode pass
    // would, sending nothing. Throws as a tick does, without logging.
    RunPreview preview(const TickHooks& hooks);

    // The one line that says why the run ends, at error priority:
    // "Broadcast to host:port failed: " and the failure's sentence.
    void logFailure(const RunFailure& failure) const;

private:
    template <typename Send>
    void onConsole(const TickHooks& hooks, const Send& send,
                   const std::optional<QByteArray>& joined = std::nullopt);

    RunPlan m_plan;
    TRotationState& m_rotation;
    RconConnection& m_connection;
    TMD5& m_md5;
    LineFiller::Clock m_clock;
    SayNotices m_notices;
    TimedMessages m_tags;
    GameWatch m_watch;
};
