// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/RconWire.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class RconConnection;

// The console connection as one broadcast tick uses it. It logs in when the
// connection is closed, sends each line confirmed and asks the server's state;
// a failure goes on to the tick, which logs its reason once.
//
// A connection kept open since an earlier tick may have died while idle: the
// server restarted, or a router dropped it without a word. So when the tick's
// first command (a line or a query) finds such a connection dead (reset,
// closed, or not answered), it logs in again once and sends that command
// again; only if that fails too does the failure reach the tick. A line thus
// goes out at most twice, and never once the run has been stopped. A line the
// server answered with an error is not sent again: the server is there and
// said no. After a command that went unanswered, the new login gets the short
// retry limits, so a hung server is reported about one time limit after the
// tick began. A query left unanswered closes the connection; the next command
// of the tick logs in again first.
// The command sent again on the new connection gets the full limit for its
// answer, as every command does: a server that has just answered the login may
// only be slow. So a server that logs in but runs no command costs two limits.
class TickConnection
{
public:
    using LogIn = std::function<void()>;     // opens and logs in, or throws
    using RunGoesOn = std::function<bool()>; // false once Stop was pressed
    using Clock = std::chrono::steady_clock;

    TickConnection(RconConnection& console, LogIn logIn, RunGoesOn runGoesOn);

    // Logs in when the connection is closed. Throws on failure.
    void open();

    // Sends one say command for the text as encoded and waits for its confirmation. Throws on
    // failure; returns false, having sent nothing more, when the run was stopped before the line
    // could be sent again.
    bool say(const RconWire::SayText& text);

    // Asks the server "exec <command>" and returns its answer as it came.
    // Throws RconQueryUnanswered when no answer came in time, and as say does
    // on a failed connection; returns nothing when the run was stopped first.
    std::optional<QByteArray> query(const QByteArray& command);

    // When the bytes of the last line said went out, for pacing the next one.
    Clock::time_point lastSentAt() const { return m_lastSentAt; }

private:
    void sayOnce(const RconWire::SayText& text);
    void logInAgain(bool afterSilence);
    // Runs the command once, and again after one new login as the class
    // comment says; false when the run was stopped before it could.
    bool withOneRetry(const std::function<void()>& command);

    RconConnection& m_console;
    LogIn m_logIn;
    RunGoesOn m_runGoesOn;
    bool m_keptFromEarlierTick = false; // only such a connection earns the one retry
    bool m_firstCommand = true;
    bool m_logInFirst = false; // a query went unanswered and its connection was closed
    Clock::time_point m_lastSentAt;
};
