// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/BroadcastRun.h"

#include "console/RconConnection.h"
#include "console/RconWire.h"
#include "run/BroadcastRules.h"
#include "run/LineFiller.h"
#include "run/SayNotices.h"
#include "system/Logging.h"
#include "system/StopRequest.h"
#include "text/GameCodePage.h"

#include <QDebug>
#include <QScopeGuard>
#include <utility>

namespace {

qint64 lineNumber(const TRotationState& rotation)
{
    return qint64(rotation.LineIndex) + 1;
}

void logLine(const TRotationState& rotation, const RconWire::SayText& sent)
{
    qCInfo(lcRun).nospace() << "Line " << lineNumber(rotation) << " of " << rotation.LineCount
                            << ", " << sent.bytes.size()
                            << " bytes: " << GameCodePage::shown(sent.bytes);
}

// A text as QDebug quotes it: control characters escaped, so a line cannot
// forge log lines of its own.
QString quoted(const QString& text)
{
    QString out;
    QDebug(&out).nospace() << text;
    return out;
}

// What players see differs from what the user typed: say so, with both texts.
void warnChanged(const BroadcastTick& tick, const QString& typed, const RconWire::SayText& sent)
{
    if (tick.notices && !tick.notices->firstTime(typed))
        return;
    QStringList changes;
    if (sent.replaced)
        changes << QStringLiteral("characters the game cannot show replaced");
    if (sent.cut)
        changes << QStringLiteral("cut to the %1 bytes the server takes")
                       .arg(RconWire::MaxQuotedSayBytes);
    qCWarning(lcRun).nospace().noquote()
        << "Line " << lineNumber(tick.rotation) << " goes out changed ("
        << changes.join(QStringLiteral(", ")) << "): " << quoted(typed) << " is sent as "
        << quoted(GameCodePage::shown(sent.bytes));
}

// A line whose placeholders could not be filled: said in full once per run and
// cause, briefly after that.
void logHeld(const BroadcastTick& tick, const HeldLine& held)
{
    // A display line never holds a line feed, so these keys are no line's.
    const bool first = !tick.notices || tick.notices->firstTime(u'\n' + held.cause);
    if (first)
        qCWarning(lcRun).nospace().noquote()
            << "Line " << lineNumber(tick.rotation) << " of " << tick.rotation.LineCount
            << " not sent: " << heldLineReason(held) << ".";
    else
        qCInfo(lcRun).nospace().noquote()
            << "Line " << lineNumber(tick.rotation) << " of " << tick.rotation.LineCount
            << " not sent: " << held.placeholder << " could not be filled.";
}

// A line that would show players nothing but "Server: ".
bool isBlank(const RconWire::SayText& text)
{
    return text.bytes.trimmed().isEmpty();
}

// A display line and its bytes in the game's code page, encoded once: when
// filling its placeholders changes nothing, these bytes are what goes out.
struct TypedLine
{
    explicit TypedLine(QString line) : text(std::move(line)), encoded(RconWire::sayText(text)) {}

    QString text;
    RconWire::SayText encoded;
};

enum class LineOutcome
{
    Sent,
    HeldBack, // a placeholder could not be filled: the rotation moves on all the same
    Stopped,  // the run was stopped before the line could go out
};

// Fills in and sends the line at the rotation's index.
LineOutcome sendLine(const BroadcastTick& tick, TickConnection& console, LineFiller& filler,
                     const TypedLine& typedLine)
{
    const QString& typed = typedLine.text;
    const FilledLine filled = filler.fill(typed);
    if (filled.stopped)
        return LineOutcome::Stopped;
    if (!filled.line) {
        tick.rotation.CurrentLine.clear();
        logHeld(tick, *filled.held);
        return LineOutcome::HeldBack;
    }
    tick.rotation.CurrentLine = *filled.line;
    // The code page, the look-alikes and the cut apply to the line as filled in.
    const RconWire::SayText sent = tick.rotation.CurrentLine == typed
                                       ? typedLine.encoded
                                       : RconWire::sayText(tick.rotation.CurrentLine);
    if (sent.replaced || sent.cut)
        warnChanged(tick, typed, sent);
    if (!console.say(sent))
        return LineOutcome::Stopped;
    logLine(tick.rotation, sent);
    return LineOutcome::Sent;
}

void sendNextLine(const BroadcastTick& tick, TickConnection& console, LineFiller& filler)
{
    tick.rotation.LineCount = tick.lines.lineCount();
    const TypedLine typed(tick.lines.lineAt(tick.rotation.LineIndex));
    if (isBlank(typed.encoded)) {
        tick.rotation.CurrentLine = typed.text;
        qCInfo(lcRun).nospace() << "Line " << lineNumber(tick.rotation) << " of "
                                << tick.rotation.LineCount << " is empty: nothing sent";
        advanceRotation(tick.rotation);
        return;
    }
    if (sendLine(tick, console, filler, typed) != LineOutcome::Stopped)
        advanceRotation(tick.rotation);
}

void runMultiPass(const BroadcastTick& tick, TickConnection& console, LineFiller& filler)
{
    // The list does not change during a run, so it is read once for the whole
    // pass (line by line where that is as cheap).
    const QStringList lines = tick.lines.indexable() ? QStringList() : tick.lines.allLines();
    const qint32 count = tick.lines.indexable() ? tick.lines.lineCount() : qint32(lines.size());
    const auto lineAt = [&](qint64 index) {
        if (tick.lines.indexable())
            return tick.lines.lineAt(index);
        return index >= 0 && index < lines.size() ? lines.at(index) : QString();
    };
    tick.rotation.LineCount = count;
    qint64 blanks = 0;
    const auto logBlanks = qScopeGuard([&] {
        if (blanks > 0)
            qCInfo(lcRun).nospace() << blanks << " empty lines of " << count << " not sent";
    });
    for (qint32 pass = 0; pass < count; ++pass) {
        const TypedLine typed(lineAt(tick.rotation.LineIndex));
        // An empty line takes no pause either; a stop still ends a long run of them.
        if (isBlank(typed.encoded)) {
            tick.rotation.CurrentLine = typed.text;
            ++blanks;
            if (tick.pass.stopRequested())
                return;
            advanceRotation(tick.rotation);
            continue;
        }
        // The map may change during a pass: each line asks the server anew.
        if (pass > 0)
            filler.forget();
        if (sendLine(tick, console, filler, typed) == LineOutcome::Stopped)
            return;
        tick.pass.pauseAfterLine(console.lastSentAt());
        // A stop during the pause ends the pass quietly; whoever stopped it may be gone.
        if (tick.pass.stopRequested())
            return;
        advanceRotation(tick.rotation);
    }
}

// SkipEmptyServer: whether the tick may send, from the server's player list.
// An answer that cannot be read does not silence the run: it sends as if
// players were on, and says so once.
bool playersAreOn(const TLoginSettings& login, const BroadcastTick& tick, LineFiller& filler)
{
    const QueryAnswer got = filler.answer(ServerQuery::PlayerList);
    if (got.state == QueryAnswer::State::Stopped)
        return false;
    const std::optional<int> players = got.state == QueryAnswer::State::Answered
                                           ? ServerAnswers::playerCount(got.bytes)
                                           : std::nullopt;
    const QString unreadableKey = QStringLiteral("\nSkipEmptyServer");
    if (!players) {
        // Once while it lasts: said again only after a readable answer came between.
        if (!tick.notices || tick.notices->firstTime(unreadableKey))
            qCWarning(lcRun).noquote().nospace()
                << "Cannot tell whether players are on " << endpointText(login)
                << " (admin.listPlayers: "
                << (got.state == QueryAnswer::State::Answered
                        ? u'"' + RconWire::answerForLog(got.bytes.trimmed()) + u'"'
                        : got.why)
                << "); broadcasting as if they were.";
        return true;
    }
    if (tick.notices)
        tick.notices->forget(unreadableKey);
    if (*players == 0) {
        if (!std::exchange(tick.rotation.HoldingForPlayers, true))
            qCInfo(lcRun).noquote() << "Nobody is on" << endpointText(login)
                                    << "- holding the messages until a player joins.";
        return false;
    }
    if (std::exchange(tick.rotation.HoldingForPlayers, false))
        qCInfo(lcRun).noquote().nospace() << "Players are on " << endpointText(login) << " ("
                                          << *players << "): broadcasting again.";
    return true;
}

} // namespace

QStringList DisplayLineSource::allLines() const
{
    QStringList lines;
    const qint32 count = lineCount();
    lines.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        lines.append(lineAt(i));
    return lines;
}

void runBroadcastTick(const TLoginSettings& login, const CheckedEndpoint& endpoint, bool multi,
                      const BroadcastTick& tick)
{
    try {
        const ConsoleEndpoint& server = endpoint.endpoint();
        tick.connection.setEndpoint(server.host, server.port);
        if (!tick.connection.Connected() && tick.readyToLogIn && !tick.readyToLogIn())
            return;
        TickConnection console(
            tick.connection, [&] { logInToConsole(tick.connection, login, tick.md5); },
            [&] { return !tick.pass.stopRequested(); }, tick.pass.duringQueries);
        console.open();
        // A stop that came while the login blocked: no line goes out after it.
        if (tick.pass.stopRequested())
            return;
        // An empty chat line is no message: with nothing in the list, nothing goes out.
        if (tick.lines.lineCount() == 0) {
            qCWarning(lcRun).noquote() << "Nothing sent to" << endpointText(login)
                                       << "this tick: the message list is empty.";
            return;
        }
        LineFiller filler(
            [&console](const QByteArray& command) { return askConsole(console, command); });
        filler.setWholeAnswersCheck([&console] { return checkAnswersCameWhole(console); });
        if (tick.skipEmptyServer && !playersAreOn(login, tick, filler))
            return;
        if (multi)
            runMultiPass(tick, console, filler);
        else
            sendNextLine(tick, console, filler);
    } catch (const StopRequested&) {
        throw; // not a failure: the program is stopping
    } catch (const RunStopped&) {
        return; // Stop in the window while the server was asked: nothing more goes out
    } catch (...) {
        // The one line that says why the run ends.
        logRunFailure(login, runFailureOf(std::current_exception()));
        throw;
    }
}

void logInToConsole(RconConnection& connection, const TLoginSettings& login, TMD5& md5)
{
    connection.OpenAndLogin(login.RconPassword, md5);
    qCInfo(lcRun).noquote() << "Logged in to" << endpointText(login);
}

void logRunFailure(const TLoginSettings& login, const RunFailure& failure)
{
    qCCritical(lcRun).noquote() << "Broadcast to" << endpointText(login)
                                << "failed:" << failureSentence(login, failure);
}
