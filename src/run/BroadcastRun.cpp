// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/BroadcastRun.h"

#include "console/RconConnection.h"
#include "console/RconWire.h"
#include "io/Logging.h"
#include "io/StopRequest.h"
#include "run/BroadcastRules.h"
#include "run/SayNotices.h"
#include "text/GameCodePage.h"

#include <QDebug>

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
void warnChanged(const BroadcastTick& tick, const RconWire::SayText& sent)
{
    const QString& line = tick.rotation.CurrentLine;
    if (tick.notices && !tick.notices->firstTime(line))
        return;
    QStringList changes;
    if (sent.replaced)
        changes << QStringLiteral("characters the game cannot show replaced");
    if (sent.cut)
        changes << QStringLiteral("cut to the %1 bytes the server takes")
                       .arg(RconWire::MaxQuotedSayBytes);
    qCWarning(lcRun).nospace().noquote()
        << "Line " << lineNumber(tick.rotation) << " goes out changed ("
        << changes.join(QStringLiteral(", ")) << "): " << quoted(line) << " is sent as "
        << quoted(GameCodePage::shown(sent.bytes));
}

// Sends the current line; false when the run was stopped before it could go out.
bool sendCurrentLine(const BroadcastTick& tick, TickConnection& console)
{
    const RconWire::SayText sent = RconWire::sayText(tick.rotation.CurrentLine);
    if (sent.replaced || sent.cut)
        warnChanged(tick, sent);
    if (!console.say(tick.rotation.CurrentLine))
        return false;
    logLine(tick.rotation, sent);
    return true;
}

void sendNextLine(const BroadcastTick& tick, TickConnection& console)
{
    tick.rotation.LineCount = tick.lines.lineCount();
    tick.rotation.CurrentLine = tick.lines.lineAt(tick.rotation.LineIndex);
    if (sendCurrentLine(tick, console))
        advanceRotation(tick.rotation);
}

void runMultiPass(const BroadcastTick& tick, TickConnection& console)
{
    // The list does not change during a run, so it is read once for the whole pass.
    const QStringList lines = tick.lines.allLines();
    tick.rotation.LineCount = static_cast<qint32>(lines.size());
    for (qsizetype pass = 0; pass < lines.size(); ++pass) {
        const qint64 index = tick.rotation.LineIndex;
        tick.rotation.CurrentLine =
            index >= 0 && index < lines.size() ? lines.at(index) : QString();
        if (!sendCurrentLine(tick, console))
            return;
        tick.pass.pauseAfterLine(console.lastSentAt());
        // A stop during the pause ends the pass quietly; whoever stopped it may be gone.
        if (tick.pass.stopRequested())
            return;
        advanceRotation(tick.rotation);
    }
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

void runBroadcastTick(const TLoginSettings& login, bool multi, const BroadcastTick& tick)
{
    try {
        const ConsoleEndpoint endpoint = consoleEndpoint(login);
        tick.connection.setEndpoint(endpoint.host, endpoint.port);
        if (!tick.connection.Connected() && tick.readyToLogIn && !tick.readyToLogIn())
            return;
        TickConnection console(
            tick.connection,
            [&] {
                tick.connection.OpenAndLogin(login.RconPassword, tick.md5);
                qCInfo(lcRun).noquote() << "Logged in to" << endpointText(login);
            },
            [&] { return !tick.pass.stopRequested(); });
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
        if (multi)
            runMultiPass(tick, console);
        else
            sendNextLine(tick, console);
    } catch (const StopRequested&) {
        throw; // not a failure: the program is stopping
    } catch (...) {
        // The one line that says why the run ends.
        const RunFailure failure = runFailureOf(std::current_exception());
        qCCritical(lcRun).noquote() << "Broadcast to" << endpointText(login)
                                    << "failed:" << failureSentence(login, failure);
        throw;
    }
}
