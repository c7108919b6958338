// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/TickConnection.h"
#include "run/BroadcastRules.h"
#include "run/RotationState.h"
#include "settings/LoginSettings.h"

#include <QStringList>
#include <functional>

class RconConnection;
class SayNotices;
class TMD5;

// The message lines a run sends: the display lines of the message box, however
// they were laid out (by the window's box, or without a window).
class DisplayLineSource
{
public:
    virtual ~DisplayLineSource() = default;
    virtual qint32 lineCount() const = 0;
    // The line at index; the empty text when index is outside the list.
    virtual QString lineAt(qint64 index) const = 0;
    // Every line, for a multi-mode pass that sends them all.
    virtual QStringList allLines() const;
    // Whether lineAt() costs the same whatever the index, so that a pass reads
    // line by line instead of copying every line first.
    virtual bool indexable() const { return false; }
};

// What a multi-mode pass does after each line, as its runner wants it.
struct PassControl
{
    // The pause between lines, with whatever event processing the runner needs.
    // It is counted from when the line went out: the wait for the server's
    // confirmation is part of it, not added to it.
    std::function<void(TickConnection::Clock::time_point lineSentAt)> pauseAfterLine;
    // Asked before the first line and after each pause: true ends the tick
    // before its next line.
    std::function<bool()> stopRequested;
    // Called in every slice of a query's wait (the window handles its events
    // there, so a Stop is seen while the server is slow to answer); throws
    // RunStopped to end the wait. Empty: the program's stop request alone.
    std::function<void()> duringQueries = {};
};

// What one tick works on.
struct BroadcastTick
{
    RconConnection& connection;
    TMD5& md5;
    TRotationState& rotation;
    const DisplayLineSource& lines;
    PassControl pass;
    // Asked before a login: false ends the tick quietly (the run was stopped
    // while the window waited for its password); it throws when the password
    // cannot be had, a failure like any other of the tick. Empty: always ready.
    std::function<bool()> readyToLogIn = {};
    // The lines the run has already warned about (replaced characters, cut,
    // held back for a placeholder); none: every such line is warned about at
    // every tick.
    SayNotices* notices = nullptr;
    // Ask the server for its players first, and send nothing while nobody is on.
    bool skipEmptyServer = false;
};

// One tick of a run, the same for the window and the program without one: set
// the checked endpoint, log in when not connected, then send the line due (single
// mode) or every line with the pause after each (multi mode), each confirmed by
// the server (with the one new login of TickConnection when a connection kept
// since the last tick turns out dead), moving the rotation on. A line's
// placeholders are filled from the server's answers just before it goes out
// (LineFiller: each query once per tick, or once per line of a multi-mode
// pass); a line that cannot be filled is not sent and the rotation moves on
// past it, with a warning once per run and cause. With skipEmptyServer, a tick
// that finds nobody on sends nothing and leaves the rotation where it is; the
// log says when holding starts and when it ends. Logs one line
// per login and per line sent (the text as it went out), and a warning the
// first time in a run that a line had characters replaced or was cut. With an
// empty list nothing is sent and a warning says so; a display line that is
// empty (or only blanks) is no message either: it is not sent, and the rotation
// counts it all the same. A failure is logged once, at
// error priority, with host, port and reason, then thrown on to the caller; a
// stop request (StopRequested) is thrown on without a word.
// The connection goes to the endpoint the run checked when it took up the
// login settings; their texts name the server in the log.
void runBroadcastTick(const TLoginSettings& login, const CheckedEndpoint& endpoint, bool multi,
                      const BroadcastTick& tick);

// The tick's login, for whoever logs in outside a tick: opens the connection,
// logs in with the settings' password and says so in the log ("Logged in to
// host:port"). Throws as RconConnection::OpenAndLogin does.
void logInToConsole(RconConnection& connection, const TLoginSettings& login, TMD5& md5);

// The tick's one line that says why the run ends, at error priority:
// "Broadcast to host:port failed: " and the failure's sentence.
void logRunFailure(const TLoginSettings& login, const RunFailure& failure);
