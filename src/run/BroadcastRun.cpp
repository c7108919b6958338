// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/BroadcastRun.h"

#include "console/RconConnection.h"
#include "console/RconWire.h"
#include "run/BroadcastRules.h"
#include "run/MessageSchedule.h"
#include "system/Logging.h"
#include "system/StopRequest.h"
#include "text/GameCodePage.h"
#include "text/LinePlaceholders.h"

#include <QDebug>
#include <QScopeGuard>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A text as QDebug quotes it: control characters escaped, so a line cannot
// forge log lines of its own.
QString quoted(const QString& text)
{
    QString out;
    QDebug(&out).nospace() << text;
    return out;
}

// A line that would show players nothing but "Server: ".
bool isBlank(const RconWire::SayText& text)
{
    return text.bytes.trimmed().isEmpty();
}

bool holdsPlaceholders(const QString& message)
{
    const QList<LinePart> parts = parseLine(message);
    return std::any_of(parts.cbegin(), parts.cend(),
                       [](const LinePart& part) { return part.placeholder.has_value(); });
}

enum class LineOutcome
{
    Sent,
    Blank,    // nothing but blanks: not sent, counted all the same
    HeldBack, // a placeholder could not be filled: the rotation moves on all the same
    Stopped,  // the run was stopped before the line could go out
};

// One tick under way: what it works on and through.
class Tick
{
public:
    Tick(const RunPlan& plan, const TimedMessages& tags, TRotationState& rotation,
         SayNotices& notices, const TickHooks& hooks, TickConnection& console, LineFiller& filler)
        : m_plan(plan), m_lines(plan.messages()), m_tags(tags), m_rotation(rotation),
          m_notices(notices), m_hooks(hooks), m_console(console), m_filler(filler)
    {}

    bool playersAreOn();
    void sendNextLine();
    void runMultiPass();
    // Fills the message and sends its display lines with the pause after each,
    // counting the blank ones; false when the run must end before the next line.
    bool sendMessage(qint32 message, qint64& blanks);
    // The same for a message outside the rotation, named in the log by its line.
    void sendTimedMessage(qint32 message);

private:
    // Pauses after the line that went out; false when the pass must end.
    bool pauseGoesOn();
    // A display line of a message without placeholders, as the box shows it.
    LineOutcome sendTyped(const QString& text);
    // One display line of a filled message, to the message's team when it has one.
    LineOutcome sendFilled(qint32 message, qint32 part, const QString& text);
    LineOutcome send(const QString& warnKey, const QString& typed, const QString& text,
                     const RconWire::SayText& sent);
    // The message's text filled in and cut into display lines; none when it
    // was held back (logged) or the run stopped.
    std::optional<QStringList> fillMessage(qint32 message, bool& stopped);
    bool isFilledMessage(const DisplayLine& line);
    // The message as typed, read from the list once for its lines in a row.
    const QString& typedMessage(qint32 message);
    // Whether the line's message goes out in the rotation (timed ones do not).
    bool inRotation(const DisplayLine& line) const
    {
        return line.message < 0 || m_tags.inRotation(line.message);
    }
    qint32 displayLinesOf(const DisplayLine& first) const;
    void moveOn(qint32 lines);

    QString lineLabel() const;
    void logLine(const RconWire::SayText& sent) const;
    void warnChanged(const QString& warnKey, const QString& typed, const RconWire::SayText& sent);
    void logHeld(const HeldLine& held);

    const RunPlan& m_plan;
    const MessageList& m_lines;
    const TimedMessages& m_tags;
    TRotationState& m_rotation;
    SayNotices& m_notices;
    const TickHooks& m_hooks;
    TickConnection& m_console;
    LineFiller& m_filler;
    // The part of a filled message being sent, for the log; 0 for none.
    qint32 m_part = 0;
    qint32 m_parts = 0;
    // The last message asked about, and whether it holds placeholders or tags.
    qint32 m_knownMessage = -1;
    QString m_knownText;
    bool m_knownFilled = false;
    // A message sent outside the rotation: how the log names it.
    QString m_timedLabel;
};

QString Tick::lineLabel() const
{
    QString label = !m_timedLabel.isEmpty() ? m_timedLabel
                                            : QStringLiteral("Line %1 of %2")
                                                  .arg(qint64(m_rotation.LineIndex) + 1)
                                                  .arg(m_rotation.LineCount);
    if (m_parts > 1)
        label += QStringLiteral(" (part %1 of %2)").arg(m_part + 1).arg(m_parts);
    return label;
}

void Tick::logLine(const RconWire::SayText& sent) const
{
    // The text goes out quoted, so that a line cannot forge log lines of its own.
    qCInfo(lcRun).nospace() << qUtf8Printable(lineLabel()) << ", " << sent.bytes.size()
                            << " bytes: " << GameCodePage::shown(sent.bytes);
}

// What players see differs from what the user typed: say so, with both texts.
void Tick::warnChanged(const QString& warnKey, const QString& typed, const RconWire::SayText& sent)
{
    if (!m_notices.firstTime(warnKey))
        return;
    QStringList changes;
    if (sent.replaced)
        changes << QStringLiteral("characters the game cannot show replaced");
    if (sent.cut)
        changes << QStringLiteral("cut to the %1 bytes the server takes")
                       .arg(RconWire::MaxQuotedSayBytes);
    qCWarning(lcRun).nospace().noquote()
        << "Line " << qint64(m_rotation.LineIndex) + 1 << " goes out changed ("
        << changes.join(QStringLiteral(", ")) << "): " << quoted(typed) << " is sent as "
        << quoted(GameCodePage::shown(sent.bytes));
}

// A message whose placeholders could not be filled: said in full once per run
// and cause, briefly after that.
void Tick::logHeld(const HeldLine& held)
{
    // A display line never holds a line feed, so these keys are no line's.
    if (m_notices.firstTime(u'\n' + held.cause))
        qCWarning(lcRun).nospace().noquote()
            << lineLabel() << " not sent: " << heldLineReason(held) << ".";
    else
        qCInfo(lcRun).nospace().noquote()
            << lineLabel() << " not sent: " << held.placeholder << " could not be filled.";
}

LineOutcome Tick::send(const QString& warnKey, const QString& typed, const QString& text,
                       const RconWire::SayText& sent)
{
    m_rotation.CurrentLine = text;
    if (isBlank(sent))
        return LineOutcome::Blank;
    // The code page, the look-alikes and the cut apply to the line as filled in.
    if (sent.replaced || sent.cut)
        warnChanged(warnKey, typed, sent);
    if (!m_console.say(sent))
        return LineOutcome::Stopped;
    logLine(sent);
    return LineOutcome::Sent;
}

LineOutcome Tick::sendTyped(const QString& text)
{
    const RconWire::SayText typed = RconWire::sayText(text);
    if (isBlank(typed)) {
        m_rotation.CurrentLine = text;
        return LineOutcome::Blank;
    }
    // Braces doubled to stand for one are read here, as in any line.
    const FilledLine filled = m_filler.fill(text);
    if (filled.stopped)
        return LineOutcome::Stopped;
    if (!filled.line) {
        m_rotation.CurrentLine.clear();
        logHeld(*filled.held);
        return LineOutcome::HeldBack;
    }
    m_rotation.CurrentLine = *filled.line;
    // Encoded once when filling changes nothing.
    const RconWire::SayText sent =
        *filled.line == text ? typed : RconWire::sayText(m_rotation.CurrentLine);
    if (sent.replaced || sent.cut)
        warnChanged(text, text, sent);
    if (!m_console.say(sent))
        return LineOutcome::Stopped;
    logLine(sent);
    return LineOutcome::Sent;
}

LineOutcome Tick::sendFilled(qint32 message, qint32 part, const QString& text)
{
    const QString typed = typedMessage(message);
    // Warned about once per part of the message as typed.
    return send(typed + u'\t' + QString::number(part), typed, text,
                RconWire::sayText(text, m_tags.tagsOf(message).team.value_or(0)));
}

std::optional<QStringList> Tick::fillMessage(qint32 message, bool& stopped)
{
    stopped = false;
    // Tags are read before the wrap and never sent.
    const auto tagged = m_tags.tagged.constFind(message);
    const FilledLine filled =
        m_filler.fill(tagged != m_tags.tagged.constEnd() ? tagged->text : typedMessage(message));
    if (filled.stopped) {
        stopped = true;
        return std::nullopt;
    }
    if (!filled.line) {
        m_rotation.CurrentLine.clear();
        logHeld(*filled.held);
        return std::nullopt;
    }
    return m_lines.layOut(*filled.line);
}

const QString& Tick::typedMessage(qint32 message)
{
    if (message != m_knownMessage) {
        m_knownMessage = message;
        m_knownText = m_lines.messageText(message);
        m_knownFilled = m_tags.tagged.contains(message) || holdsPlaceholders(m_knownText);
    }
    return m_knownText;
}

bool Tick::isFilledMessage(const DisplayLine& line)
{
    if (line.message < 0)
        return false;
    typedMessage(line.message);
    return m_knownFilled;
}

// The number of display lines of the message whose line this is, from it on.
qint32 Tick::displayLinesOf(const DisplayLine& first) const
{
    qint32 count = 1;
    const qint64 index = m_rotation.LineIndex;
    while (index + count < m_rotation.LineCount &&
           m_lines.displayLine(index + count).message == first.message)
        ++count;
    return count;
}

void Tick::moveOn(qint32 lines)
{
    for (qint32 i = 0; i < lines; ++i)
        advanceRotation(m_rotation);
}

void Tick::sendNextLine()
{
    m_rotation.LineCount = m_lines.lineCount();
    DisplayLine line = m_lines.displayLine(m_rotation.LineIndex);
    // Messages on their own clock are not in the rotation: the tick sends the
    // next one that is, and nothing when none is.
    for (qint64 skipped = 0; !inRotation(line); ++skipped) {
        if (skipped >= m_rotation.LineCount)
            return;
        advanceRotation(m_rotation);
        line = m_lines.displayLine(m_rotation.LineIndex);
    }
    if (!isFilledMessage(line)) {
        m_rotation.MessageParts.clear();
        switch (sendTyped(line.text)) {
        case LineOutcome::Blank:
            qCInfo(lcRun).nospace().noquote() << lineLabel() << " is empty: nothing sent";
            break;
        case LineOutcome::Stopped:
            return;
        case LineOutcome::Sent:
        case LineOutcome::HeldBack:
            break;
        }
        advanceRotation(m_rotation);
        return;
    }
    // Filled once, when its first line is due; its other lines go out on the
    // next ticks as filled then.
    if (m_rotation.MessageParts.isEmpty()) {
        bool stopped = false;
        const std::optional<QStringList> parts = fillMessage(line.message, stopped);
        if (stopped)
            return;
        if (!parts || parts->isEmpty()) {
            if (parts)
                qCInfo(lcRun).nospace().noquote() << lineLabel() << " is empty: nothing sent";
            moveOn(displayLinesOf(line));
            return;
        }
        m_rotation.MessageParts = *parts;
        m_rotation.NextPart = 0;
    }
    m_part = m_rotation.NextPart;
    m_parts = qint32(m_rotation.MessageParts.size());
    const LineOutcome outcome =
        sendFilled(line.message, m_part, m_rotation.MessageParts.at(m_part));
    if (outcome == LineOutcome::Stopped)
        return;
    if (outcome == LineOutcome::Blank)
        qCInfo(lcRun).nospace().noquote() << lineLabel() << " is empty: nothing sent";
    if (++m_rotation.NextPart < m_parts)
        return;
    m_rotation.MessageParts.clear();
    m_rotation.NextPart = 0;
    moveOn(displayLinesOf(line));
}

void Tick::runMultiPass()
{
    // The list does not change during a run, so it is read once for the whole
    // pass (line by line where that is as cheap).
    const bool indexable = m_lines.indexable();
    const QList<DisplayLine> lines = indexable ? QList<DisplayLine>() : m_lines.displayLines();
    const qint32 count = indexable ? m_lines.lineCount() : qint32(lines.size());
    const auto lineAt = [&](qint64 index) {
        if (indexable)
            return m_lines.displayLine(index);
        return index >= 0 && index < lines.size() ? lines.at(index) : DisplayLine();
    };
    m_rotation.LineCount = count;
    qint64 blanks = 0;
    const auto logBlanks = qScopeGuard([&] {
        if (blanks > 0)
            qCInfo(lcRun).nospace() << blanks << " empty lines of " << count << " not sent";
    });
    for (qint32 covered = 0; covered < count;) {
        const DisplayLine line = lineAt(m_rotation.LineIndex);
        if (!inRotation(line)) {
            advanceRotation(m_rotation);
            ++covered;
            continue;
        }
        if (!isFilledMessage(line)) {
            if (covered > 0)
                m_filler.forget();
            const LineOutcome outcome = sendTyped(line.text);
            if (outcome == LineOutcome::Stopped)
                return;
            // An empty line takes no pause either; a stop still ends a long run of them.
            if (outcome == LineOutcome::Blank) {
                ++blanks;
                if (m_hooks.stopRequested())
                    return;
            } else if (!pauseGoesOn()) {
                return;
            }
            advanceRotation(m_rotation);
            ++covered;
            continue;
        }
        // A line of a message whose first line this pass did not see.
        if (line.lineInMessage > 0) {
            advanceRotation(m_rotation);
            ++covered;
            continue;
        }
        const qint32 messageLines = std::min(displayLinesOf(line), count - covered);
        // The map may change during a pass: each message asks the server anew.
        if (covered > 0)
            m_filler.forget();
        if (!sendMessage(line.message, blanks))
            return;
        moveOn(messageLines);
        covered += messageLines;
    }
}

bool Tick::pauseGoesOn()
{
    m_hooks.pauseAfterLine(m_console.lastSentAt());
    // A stop during the pause ends the pass quietly; whoever stopped it may be gone.
    return !m_hooks.stopRequested();
}

bool Tick::sendMessage(qint32 message, qint64& blanks)
{
    bool stopped = false;
    const std::optional<QStringList> parts = fillMessage(message, stopped);
    if (stopped)
        return false;
    if (!parts)
        return pauseGoesOn();
    m_parts = qint32(parts->size());
    const auto noPart = qScopeGuard([this] { m_part = m_parts = 0; });
    for (m_part = 0; m_part < m_parts; ++m_part) {
        const LineOutcome outcome = sendFilled(message, m_part, parts->at(m_part));
        if (outcome == LineOutcome::Stopped)
            return false;
        if (outcome == LineOutcome::Blank) {
            ++blanks;
            if (m_hooks.stopRequested())
                return false;
        } else if (!pauseGoesOn()) {
            return false;
        }
    }
    return true;
}

void Tick::sendTimedMessage(qint32 message)
{
    m_timedLabel =
        QStringLiteral("Line %1 (%2)").arg(message + 1).arg(scheduleText(m_tags.tagsOf(message)));
    const auto noLabel = qScopeGuard([this] { m_timedLabel.clear(); });
    qint64 blanks = 0;
    sendMessage(message, blanks);
    if (blanks > 0)
        qCInfo(lcRun).nospace().noquote() << m_timedLabel << " is empty: nothing sent";
}

// SkipEmptyServer: whether the tick may send, from the server's player list.
// An answer that cannot be read does not silence the run: it sends as if
// players were on, and says so once.
bool Tick::playersAreOn()
{
    const TLoginSettings& login = m_plan.login();
    const QueryAnswer got = m_filler.answer(ServerQuery::PlayerList);
    if (got.state == QueryAnswer::State::Stopped)
        return false;
    const std::optional<int> players = got.state == QueryAnswer::State::Answered
                                           ? ServerAnswers::playerCount(got.bytes)
                                           : std::nullopt;
    const QString unreadableKey = QStringLiteral("\nSkipEmptyServer");
    if (!players) {
        // Once while it lasts: said again only after a readable answer came between.
        if (m_notices.firstTime(unreadableKey))
            qCWarning(lcRun).noquote().nospace()
                << "Cannot tell whether players are on " << endpointText(login)
                << " (admin.listPlayers: "
                << (got.state == QueryAnswer::State::Answered
                        ? u'"' + RconWire::answerForLog(got.bytes.trimmed()) + u'"'
                        : got.why)
                << "); broadcasting as if they were.";
        return true;
    }
    m_notices.forget(unreadableKey);
    if (*players == 0) {
        if (!std::exchange(m_rotation.HoldingForPlayers, true))
            qCInfo(lcRun).noquote() << "Nobody is on" << endpointText(login)
                                    << "- holding the messages until a player joins.";
        return false;
    }
    if (std::exchange(m_rotation.HoldingForPlayers, false))
        qCInfo(lcRun).noquote().nospace() << "Players are on " << endpointText(login) << " ("
                                          << *players << "): broadcasting again.";
    return true;
}

} // namespace

BroadcastRun::BroadcastRun(RunPlan plan, TRotationState& rotation, RconConnection& connection,
                           TMD5& md5, LineFiller::Clock clock)
    : m_plan(std::move(plan)), m_rotation(rotation), m_connection(connection), m_md5(md5),
      m_clock(std::move(clock)),
      m_tags(readTimedMessages(m_plan.messages().messageCount(), [this](qint32 message) {
          return m_plan.messages().messageText(message);
      }))
{}

void BroadcastRun::start()
{
    m_rotation.LineIndex = 0;
    m_rotation.HoldingForPlayers = false;
    m_rotation.MessageParts.clear();
    m_rotation.NextPart = 0;
    m_notices.clear();
    m_watch = GameWatch();
    for (const QString& note : m_tags.startNotes)
        qCWarning(lcRun).noquote() << note;
}

void BroadcastRun::logIn()
{
    // The one place a run aims its connection.
    const ConsoleEndpoint& server = m_plan.endpoint().endpoint();
    m_connection.setEndpoint(server.host, server.port);
    m_connection.openAndLogIn(m_plan.login().RconPassword, m_md5);
    qCInfo(lcRun).noquote() << "Logged in to" << endpointText(m_plan.login());
}

void BroadcastRun::tick(const TickHooks& hooks)
{
    onConsole(hooks, [this](Tick& tick) {
        if (m_plan.multi())
            tick.runMultiPass();
        else
            tick.sendNextLine();
    });
}

void BroadcastRun::sendMessage(qint32 message, const TickHooks& hooks,
                               const std::optional<QByteArray>& joined)
{
    onConsole(
        hooks, [message](Tick& tick) { tick.sendTimedMessage(message); }, joined);
}

QList<DueMessage> BroadcastRun::look(const TickHooks& hooks)
{
    try {
        m_plan.endpoint().endpoint();
        if (!m_connection.Connected() && hooks.readyToLogIn && !hooks.readyToLogIn())
            return {};
        const auto connection = [&] {
            auto console = std::make_unique<TickConnection>(
                m_connection, [this] { logIn(); }, [&] { return !hooks.stopRequested(); },
                hooks.duringQueries);
            console->open();
            return console;
        };
        std::unique_ptr<TickConnection> console = connection();
        std::optional<QByteArray> map;
        std::optional<QByteArray> players;
        for (const ServerQuery query : m_tags.lookQueries()) {
            const QByteArray command = queryCommand(query);
            QueryAnswer got = askConsole(*console, command);
            // Asked once more after a new login, with a time limit of its own.
            if (got.state == QueryAnswer::State::Unanswered) {
                qCInfo(lcRun).noquote().nospace()
                    << command.constData() << " went unanswered (" << got.why
                    << "); logging in again to ask once more.";
                if (m_connection.Connected())
                    m_connection.Disconnect();
                console = connection();
                got = askConsole(*console, command);
            }
            if (got.state == QueryAnswer::State::Stopped)
                return {};
            if (got.state == QueryAnswer::State::Unanswered)
                throw RconQueryUnanswered(
                    QStringLiteral("%1: %2").arg(QString::fromLatin1(command), got.why));
            (query == ServerQuery::CurrentMap ? map : players) = got.bytes;
        }
        const GameLook seen = readLook(map, players);
        const auto unreadable = [this](const char* command, const QByteArray& answer) {
            if (m_notices.firstTime(QStringLiteral("\nlook ") + QLatin1String(command)))
                qCWarning(lcRun).noquote().nospace()
                    << "Cannot read the answer to " << command << " (\""
                    << RconWire::answerForLog(answer.trimmed()) << "\"); the game is watched "
                    << "with what the other answers say.";
        };
        if (map && !seen.mapIndex)
            unreadable("maplist.currentMap", *map);
        if (players && !seen.players)
            unreadable("admin.listPlayers", *players);
        const GameNews news = m_watch.look(seen);
        QList<DueMessage> due;
        if (news.mapStarted) {
            for (const qint32 message : m_tags.onMap)
                due.append({message, std::nullopt});
        }
        if (!news.joined.isEmpty()) {
            for (const qint32 message : m_tags.onJoin)
                due.append({message, joinedNames(news.joined)});
        }
        std::sort(due.begin(), due.end(),
                  [](const DueMessage& a, const DueMessage& b) { return a.message < b.message; });
        return due;
    } catch (const StopRequested&) {
        throw;
    } catch (const RunStopped&) {
        return {}; // Stop in the window while the server was asked
    } catch (...) {
        logFailure(runFailureOf(std::current_exception()));
        throw;
    }
}

template <typename Send>
void BroadcastRun::onConsole(const TickHooks& hooks, const Send& send,
                             const std::optional<QByteArray>& joined)
{
    try {
        // A port that cannot work fails the tick before anything else.
        m_plan.endpoint().endpoint();
        if (!m_connection.Connected() && hooks.readyToLogIn && !hooks.readyToLogIn())
            return;
        TickConnection console(
            m_connection, [this] { logIn(); }, [&] { return !hooks.stopRequested(); },
            hooks.duringQueries);
        console.open();
        // A stop that came while the login blocked: no line goes out after it.
        if (hooks.stopRequested())
            return;
        // An empty chat line is no message: with nothing in the list, nothing goes out.
        if (m_plan.messages().lineCount() == 0) {
            qCWarning(lcRun).noquote() << "Nothing sent to" << endpointText(m_plan.login())
                                       << "this tick: the message list is empty.";
            return;
        }
        LineFiller filler(
            [&console](const QByteArray& command) { return askConsole(console, command); },
            m_clock);
        filler.setJoined(joined);
        filler.setWholeAnswersCheck([&console] { return checkAnswersCameWhole(console); });
        Tick tick(m_plan, m_tags, m_rotation, m_notices, hooks, console, filler);
        // A welcome goes out on a server that was empty a moment ago: someone just joined.
        if (m_plan.skipEmptyServer() && !joined && !tick.playersAreOn())
            return;
        send(tick);
    } catch (const StopRequested&) {
        throw; // not a failure: the program is stopping
    } catch (const RunStopped&) {
        return; // Stop in the window while the server was asked: nothing more goes out
    } catch (...) {
        // The one line that says why the run ends.
        logFailure(runFailureOf(std::current_exception()));
        throw;
    }
}

RunPreview BroadcastRun::preview(const TickHooks& hooks)
{
    m_plan.endpoint().endpoint();
    TickConnection console(
        m_connection, [this] { logIn(); }, [&] { return !hooks.stopRequested(); },
        hooks.duringQueries);
    console.open();
    LineFiller filler(
        [&console](const QByteArray& command) { return askConsole(console, command); }, m_clock);
    const MessageList& lines = m_plan.messages();
    QList<LinePreview> previews;
    const auto shown = [](const QString& text) {
        return GameCodePage::shown(RconWire::sayText(text).bytes);
    };
    // A text filled in (a display line, or a message as typed), or why not.
    const auto previewOf = [&](qint32 index, const QString& text) {
        if (isBlank(RconWire::sayText(text))) {
            previews.append({index, 0, 1, LinePreview::Outcome::Blank, {}});
            return std::optional<QString>();
        }
        const FilledLine filled = filler.fill(text);
        if (filled.stopped)
            throw StopRequested();
        if (!filled.line)
            previews.append(
                {index, 0, 1, LinePreview::Outcome::HeldBack, heldLineReason(*filled.held)});
        return filled.line;
    };
    const QList<DisplayLine> all = lines.displayLines();
    const ScheduleTime now = systemScheduleTime();
    const MessageSchedule schedule(m_tags.timed, now);
    for (qint32 index = 0; index < all.size(); ++index) {
        const DisplayLine& line = all.at(index);
        const auto tagged = m_tags.tagged.constFind(line.message);
        if (tagged != m_tags.tagged.constEnd()) {
            // A tagged message by its number and schedule, its tags not sent.
            if (line.lineInMessage > 0)
                continue;
            const QString label = dryRunLabel(line.message, tagged->tags,
                                              schedule.nextMoment(line.message, now), now.wall);
            const qsizetype first = previews.size();
            if (const std::optional<QString> filled = previewOf(index, tagged->text)) {
                const QStringList parts = lines.layOut(*filled);
                for (qint32 part = 0; part < parts.size(); ++part) {
                    const bool blank = isBlank(RconWire::sayText(parts.at(part)));
                    previews.append(
                        {index, part, qint32(parts.size()),
                         blank ? LinePreview::Outcome::Blank : LinePreview::Outcome::Shown,
                         blank ? QString() : shown(parts.at(part))});
                }
            }
            for (qsizetype i = first; i < previews.size(); ++i)
                previews[i].label = label;
            continue;
        }
        const QString typed = lines.messageText(line.message);
        if (!holdsPlaceholders(typed)) {
            if (const std::optional<QString> filled = previewOf(index, line.text))
                previews.append({index, 0, 1, LinePreview::Outcome::Shown, shown(*filled)});
            continue;
        }
        if (line.lineInMessage > 0)
            continue;
        const std::optional<QString> filled = previewOf(index, typed);
        if (!filled)
            continue;
        const QStringList parts = lines.layOut(*filled);
        for (qint32 part = 0; part < parts.size(); ++part) {
            const bool blank = isBlank(RconWire::sayText(parts.at(part)));
            previews.append({index, part, qint32(parts.size()),
                             blank ? LinePreview::Outcome::Blank : LinePreview::Outcome::Shown,
                             blank ? QString() : shown(parts.at(part))});
        }
    }
    RunPreview preview{previews, std::nullopt};
    if (m_plan.skipEmptyServer())
        preview.players = filler.answer(ServerQuery::PlayerList);
    return preview;
}

void BroadcastRun::logFailure(const RunFailure& failure) const
{
    qCCritical(lcRun).noquote() << "Broadcast to" << endpointText(m_plan.login())
                                << "failed:" << failureSentence(m_plan.login(), failure);
}
