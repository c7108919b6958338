// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/RconWire.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class RconConnection;

// The console connection as one broadcast tick uses it: logs in when closed,
// sends each line confirmed and asks the server's state; a failure goes on to
// the tick, which logs its reason once.
// A connection kept since an earlier tick may have died while idle, so the
// tick's first command logs in again once and is sent again when it finds the
// connection dead; a line thus goes out at most twice, never after Stop, and
// never again once the server answered it with an error. An unanswered command
// closes the connection, and the new login gets the short retry limits.
// Answers are framed by their 0x04, which a name may hold too: before every
// command the connection is read clean, and a tail after the last answer's
// 0x04 closes it. A line's queries share one deadline, the confirmation limit,
// and wait with the tick's wait check, which may end them with RunStopped.
class TickConnection
{
public:
    using LogIn = std::function<void()>;     // opens and logs in, or throws
    using RunGoesOn = std::function<bool()>; // false once Stop was pressed
    using WaitCheck = std::function<void()>; // throws RunStopped to end a query's wait
    using Clock = std::chrono::steady_clock;

    TickConnection(RconConnection& console, LogIn logIn, RunGoesOn runGoesOn,
                   WaitCheck duringQueries = {});

    // Logs in when the connection is closed. Throws on failure.
    void open();

    // Sends one say command for the text as encoded and waits for its confirmation. Throws on
    // failure; returns false, having sent nothing (more), when the run was stopped before the
    // line could be sent (again).
    bool say(const RconWire::SayText& text);

    // Asks the server "exec <command>" and returns its answer as it came.
    // Throws RconQueryUnanswered when no answer came in time (or the line's
    // queries have no time left), and as say does on a failed connection;
    // returns nothing when the run was stopped first or meanwhile.
    std::optional<QByteArray> query(const QByteArray& command);

    // Whether every answer taken since the last say came whole: the server is
    // asked to echo a word, whose answer can only come after all of theirs, so
    // any tail of theirs comes before it. Nothing when they did; otherwise why
    // not, and the connection is closed. Throws as query does; RunStopped
    // when the run was stopped meanwhile.
    std::optional<QString> answersCameWhole();

    // When the bytes of the last line said went out, for pacing the next one.
    Clock::time_point lastSentAt() const { return m_lastSentAt; }

private:
    void sayOnce(const RconWire::SayText& text);
    void logInAgain(bool afterSilence);
    // Runs the command once, and again after one new login as the class
    // comment says; false when the run was stopped before it could.
    bool withOneRetry(const std::function<void()>& command);
    // Takes what came since the last answer; when anything did, closes the
    // connection so that the next command logs in first.
    void readClean();
    std::chrono::milliseconds queryTimeLeft();

    RconConnection& m_console;
    LogIn m_logIn;
    RunGoesOn m_runGoesOn;
    WaitCheck m_duringQueries;
    bool m_keptFromEarlierTick = false; // only such a connection earns the one retry
    bool m_firstCommand = true;
    bool m_logInFirst = false; // a query went unanswered and its connection was closed
    std::optional<QDeadlineTimer> m_queryDeadline; // from the first query after a say
    QString m_brokenAnswer; // why an answer taken since the last say was not whole
    Clock::time_point m_lastSentAt;
};
