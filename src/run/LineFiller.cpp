// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/LineFiller.h"

#include "console/RconConnection.h"
#include "console/RconWire.h"
#include "console/TickConnection.h"
#include "text/GameCodePage.h"
#include "text/ServerValue.h"

namespace {

// An answer of nothing but whitespace becomes the bare word, while a real one stands in quotes, so
// neither can equal the unquoted "no answer" that heldLineReason() looks for.
QString shownAnswer(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("nothing");
    return u'"' + RconWire::answerForLog(bytes.trimmed()) + u'"';
}

} // namespace

// The query's empty optional means a stop and becomes a state. Only RconQueryUnanswered is caught,
// so any other exception leaves through LineFiller to whoever asked for the fill.
QueryAnswer askConsole(TickConnection& console, const QByteArray& command)
{
    try {
        const std::optional<QByteArray> answer = console.query(command);
        if (!answer)
            return {QueryAnswer::State::Stopped, {}, {}};
        return {QueryAnswer::State::Answered, *answer, {}};
    } catch (const RconQueryUnanswered& unanswered) {
        return {QueryAnswer::State::Unanswered, {}, unanswered.text()};
    }
}

// The optional reads the other way round from askConsole(): a text here is the reason the answers
// are not whole, and an empty one is success. RunStopped becomes a state, so fill() handles a stop
// in the check as it does a stop in a query.
QueryAnswer checkAnswersCameWhole(TickConnection& console)
{
    try {
        if (const std::optional<QString> why = console.answersCameWhole())
            return {QueryAnswer::State::Unanswered, {}, *why};
        return {QueryAnswer::State::Answered, {}, {}};
    } catch (const RconQueryUnanswered& unanswered) {
        return {QueryAnswer::State::Unanswered, {}, unanswered.text()};
    } catch (const RunStopped&) {
        return {QueryAnswer::State::Stopped, {}, {}};
    }
}

QString heldLineReason(const HeldLine& held)
{
    const QString command = QString::fromLatin1(held.command);
    // Compares with the exact text that fill(), valueOf() and mapAt() put into the held line, so
    // the wording must change in all of them together. There is no answer to quote in this case,
    // only the reason.
    if (held.answer == QLatin1String("no answer"))
        return QStringLiteral("%1 could not be filled (%2: %3)")
            .arg(held.placeholder, command, held.why);
    // One arg() call with all the texts substitutes them in a single pass; chained calls would
    // replace a "%1" that happens to stand in the server's answer.
    return QStringLiteral("%1 could not be filled (%2 answered %3, %4)")
        .arg(held.placeholder, command, held.answer, held.why);
}

LineFiller::LineFiller(Ask ask, Clock clock) : m_ask(std::move(ask)), m_clock(std::move(clock))
{}

QueryAnswer LineFiller::answer(ServerQuery query)
{
    // Set before the lookup, because a value taken from a remembered answer comes from the server
    // just as much as a newly asked one.
    m_usedAnswers = true;
    const auto known = m_answers.constFind(query);
    if (known != m_answers.constEnd())
        return *known;
    QueryAnswer answer = m_ask(queryCommand(query));
    // A stop says nothing about the server, so it is not remembered. An unanswered query is, so
    // that a second placeholder needing it is held back at once instead of waiting again.
    if (answer.state != QueryAnswer::State::Stopped)
        m_answers.insert(query, answer);
    return answer;
}

// Collects a value for each different placeholder first and builds the text last, so a line is
// never partly filled. The first placeholder that is stopped or held ends the fill, and those
// after it ask nothing.
FilledLine LineFiller::fill(const QString& line)
{
    const QList<LinePart> parts = parseLine(line);
    // One moment for the whole line, so {time} and {date} agree.
    const QDateTime now = m_clock();
    QHash<Placeholder, QString> values;
    std::optional<Placeholder> fromServer;
    for (const LinePart& part : parts) {
        if (!part.placeholder || values.contains(*part.placeholder))
            continue;
        // Cleared for each placeholder, so that after valueOf() the flag tells about this one
        // alone: {time} leaves it false, {map} sets it.
        m_usedAnswers = false;
        const Value value = valueOf(*part.placeholder, now);
        if (value.stopped)
            return {std::nullopt, std::nullopt, true};
        if (!value.text)
            return {std::nullopt, value.held, false};
        // Keeps the first placeholder that drew on the server, to have one to name if the check
        // fails: "{time} {map} {players}" gives {map}.
        if (m_usedAnswers && !fromServer)
            fromServer = *part.placeholder;
        // Every value goes in as data: whatever the server's bytes were, none
        // ends the say's quotes.
        values.insert(*part.placeholder, sayableServerValue(*value.text));
    }
    // Runs after the loop, when the answers for this line are all in. A line with only clock
    // values skips it, and so costs no exchange with the server.
    if (fromServer && m_check) {
        const QueryAnswer whole = m_check();
        if (whole.state == QueryAnswer::State::Stopped)
            return {std::nullopt, std::nullopt, true};
        if (whole.state == QueryAnswer::State::Unanswered) {
            const QString token = placeholderToken(*fromServer);
            // The cause is built from the placeholder and not from the check's reason, so
            // differing reasons still count as one cause for the log.
            return {std::nullopt,
                    HeldLine{token, QByteArrayLiteral("echo"), QStringLiteral("no answer"),
                             whole.why, token + QStringLiteral(" answers not whole")},
                    false};
        }
    }
    return {filledLine(parts, [&](Placeholder placeholder) { return values.value(placeholder); }),
            std::nullopt, false};
}

LineFiller::Value LineFiller::valueOf(Placeholder placeholder, const QDateTime& now)
{
    // Shared path of the placeholders that need a single query: ask, pass on a stop, hold back an
    // unanswered query, then let read() turn the bytes into text. An empty result from read()
    // means the answer has the wrong form, and `what` names the form expected.
    const auto fromServer = [&](ServerQuery query, const QString& what, const auto& read) -> Value {
        const QueryAnswer got = answer(query);
        const QString token = placeholderToken(placeholder);
        // The start of the cause, such as "{map} maplist.currentMap"; the ending added below keeps
        // a silent server and an unreadable answer apart as two causes.
        const QString key = token + u' ' + QString::fromLatin1(queryCommand(query));
        switch (got.state) {
        case QueryAnswer::State::Stopped:
            return {std::nullopt, std::nullopt, true};
        case QueryAnswer::State::Unanswered:
            return {std::nullopt,
                    HeldLine{token, queryCommand(query), QStringLiteral("no answer"), got.why,
                             key + QStringLiteral(" unanswered")},
                    false};
        case QueryAnswer::State::Answered:
            break;
        }
        if (std::optional<QString> text = read(got.bytes))
            return {text, std::nullopt, false};
        return {std::nullopt,
                HeldLine{token, queryCommand(query), shownAnswer(got.bytes),
                         QStringLiteral("not %1").arg(what), key + QStringLiteral(" unreadable")},
                false};
    };
    // Carries an unreadable count on as an empty optional, so it is held back rather than sent as
    // 0.
    const auto number = [](std::optional<int> value) -> std::optional<QString> {
        if (value)
            return QString::number(*value);
        return std::nullopt;
    };

    switch (placeholder) {
    case Placeholder::Server:
        return fromServer(ServerQuery::ServerName, QStringLiteral("a server name"),
                          [](const QByteArray& bytes) -> std::optional<QString> {
                              if (const auto name = ServerAnswers::serverName(bytes))
                                  return GameCodePage::shown(*name);
                              return std::nullopt;
                          });
    case Placeholder::Map:
        return mapAt(placeholder, ServerQuery::CurrentMap);
    case Placeholder::NextMap:
        return mapAt(placeholder, ServerQuery::NextMap);
    case Placeholder::Players:
        return fromServer(
            ServerQuery::PlayerList, QStringLiteral("a player list"),
            [&](const QByteArray& bytes) { return number(ServerAnswers::playerCount(bytes)); });
    case Placeholder::MaxPlayers:
        return fromServer(
            ServerQuery::MaxPlayers, QStringLiteral("a number"),
            [&](const QByteArray& bytes) { return number(ServerAnswers::count(bytes)); });
    case Placeholder::Time:
        return {now.time().toString(QStringLiteral("HH:mm")), std::nullopt, false};
    case Placeholder::Date:
        return {now.date().toString(Qt::ISODate), std::nullopt, false};
    }
    return {QString(), std::nullopt, false};
}

// The map at the index that indexQuery gives, in the rotation.
LineFiller::Value LineFiller::mapAt(Placeholder placeholder, ServerQuery indexQuery)
{
    const QString token = placeholderToken(placeholder);
    // Builds each held line of this method; `kind` ends the cause, so unanswered, unreadable and
    // outside are told apart for the same query.
    const auto held = [&](ServerQuery query, const QueryAnswer& got, const QString& why,
                          const QString& kind) -> Value {
        // Bytes are quoted only for an answered query; otherwise the fixed text makes
        // heldLineReason() give the reason alone.
        const QString answerText = got.state == QueryAnswer::State::Answered
                                       ? shownAnswer(got.bytes)
                                       : QStringLiteral("no answer");
        return {std::nullopt,
                HeldLine{token, queryCommand(query), answerText, why,
                         token + u' ' + QString::fromLatin1(queryCommand(query)) + u' ' + kind},
                false};
    };
    const auto unanswered = [&](ServerQuery query, const QueryAnswer& got) {
        return held(query, got, got.why, QStringLiteral("unanswered"));
    };

    // The list comes first, and trouble with it returns before the index is asked. {map} and
    // {nextmap} in one line share it through the remembered answers, so it is requested once.
    const QueryAnswer list = answer(ServerQuery::MapList);
    if (list.state == QueryAnswer::State::Stopped)
        return {std::nullopt, std::nullopt, true};
    if (list.state == QueryAnswer::State::Unanswered)
        return unanswered(ServerQuery::MapList, list);
    const auto maps = ServerAnswers::mapList(list.bytes);
    if (!maps)
        return held(ServerQuery::MapList, list, QStringLiteral("not a map list"),
                    QStringLiteral("unreadable"));

    const QueryAnswer index = answer(indexQuery);
    if (index.state == QueryAnswer::State::Stopped)
        return {std::nullopt, std::nullopt, true};
    if (index.state == QueryAnswer::State::Unanswered)
        return unanswered(indexQuery, index);
    const std::optional<qint32> at = ServerAnswers::mapIndex(index.bytes);
    if (!at)
        return held(indexQuery, index, QStringLiteral("not a map index"),
                    QStringLiteral("unreadable"));
    // Without this test value() would return a default entry for a missing index, and the line
    // would go out with a map name made from nothing. With indexes 0 to 2 listed, 3 is held back
    // as "not in the rotation of 3 maps".
    if (!maps->contains(*at))
        return held(indexQuery, index,
                    QStringLiteral("not in the rotation of %1 maps").arg(maps->size()),
                    QStringLiteral("outside"));
    return {GameCodePage::shown(ServerAnswers::mapDisplayName(maps->value(*at))), std::nullopt,
            false};
}
