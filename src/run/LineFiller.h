// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/ServerAnswers.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// What the server said to one query.
struct QueryAnswer
{
    enum class State
    {
        Answered,
        Unanswered, // no answer in time, or too long: `why` says which
        Stopped,    // the run was stopped before it could be asked
    };
    State state = State::Answered;
    QByteArray bytes; // Answered: the answer before its 0x04, as it came
    QString why;      // Unanswered: the reason
};

class TickConnection;

// Asks through the tick's connection: an answer that does not come in time is
// Unanswered; a failed connection throws, as a failed say does.
QueryAnswer askConsole(TickConnection& console, const QByteArray& command);

// Whether the answers asked through the tick's connection since its last say
// came whole (TickConnection::answersCameWhole): Answered when they did,
// Unanswered with the reason when not.
QueryAnswer checkAnswersCameWhole(TickConnection& console);

// A line that could not be filled in: which placeholder, which command, what
// came back.
struct HeldLine
{
    QString placeholder; // "{map}"
    QByteArray command;  // "maplist.currentMap"
    QString answer;      // what came back, as it may go into a log line
    QString why;         // "not a map index", "no answer within 10000 ms"...
    // The same placeholder, command and kind of trouble give the same cause,
    // whatever the answer's text, so a run logs each cause once.
    QString cause;
};

// "{map} could not be filled (maplist.currentMap answered "rcon: unknown
// command", not a map index)", for the log.
QString heldLineReason(const HeldLine& held);

struct FilledLine
{
    std::optional<QString> line; // the line to send; none: held back, or stopped
    std::optional<HeldLine> held;
    bool stopped = false;
};

// Fills the placeholders of message lines from the server's answers, asking
// each query at most once until forget(): one tick, or one line of a
// multi-mode pass. A line without placeholders asks nothing. Values from the
// server are bytes in the game's code page, read as the game shows them, one
// byte one character, and go into the line as sayableServerValue() makes them:
// text that cannot end the say's quotes. The clock's values are the local time
// at the fill. With a check of whole answers, a line filled from the server's
// answers is held back when they did not come whole.
class LineFiller
{
public:
    using Ask = std::function<QueryAnswer(const QByteArray& command)>;
    using Clock = std::function<QDateTime()>;
    using Check = std::function<QueryAnswer()>;

    explicit LineFiller(Ask ask, Clock clock = &QDateTime::currentDateTime);

    void setWholeAnswersCheck(Check check) { m_check = std::move(check); }

    FilledLine fill(const QString& line);

    // The answer to the query, asked if it has not been since forget().
    QueryAnswer answer(ServerQuery query);

    // The next fill asks the server again.
    void forget() { m_answers.clear(); }

private:
    struct Value
    {
        std::optional<QString> text;
        std::optional<HeldLine> held;
        bool stopped = false;
    };
    Value valueOf(Placeholder placeholder, const QDateTime& now);
    Value mapAt(Placeholder placeholder, ServerQuery indexQuery);

    Ask m_ask;
    Clock m_clock;
    Check m_check;
    bool m_usedAnswers = false; // the fill under way took an answer of the server
    QHash<ServerQuery, QueryAnswer> m_answers;
};
