// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/DryRun.h"

#include "Tmd5.h"
#include "console/RconConnection.h"
#include "console/RconWire.h"
#include "console/TickConnection.h"
#include "headless/ExitStatus.h"
#include "headless/HeadlessRun.h"
#include "layout/MessageLines.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "run/LineFiller.h"
#include "system/LogWriter.h"
#include "system/Logging.h"
#include "system/StopRequest.h"
#include "text/GameCodePage.h"

namespace {

// Through the writer of system/LogWriter.h: a standard output nobody reads
// never keeps a stop from ending the dry run.
void print(const QString& line)
{
    // A line that could not be written ends the dry run only when a stop was requested; otherwise
    // the next one is tried.
    if (!LogWriter::writeOutput(line))
        StopRequest::throwIfRequested();
}

// What players would see of each line, nothing sent.
void printFilledLines(const QStringList& lines, LineFiller& filler)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString number = QStringLiteral("Line %1: ").arg(i + 1);
        const QString& typed = lines.at(i);
        const RconWire::SayText typedText = RconWire::sayText(typed);
        // An empty line is no message: the run never sends it.
        if (typedText.bytes.trimmed().isEmpty()) {
            print(number + QStringLiteral("empty, not sent"));
            continue;
        }
        const FilledLine filled = filler.fill(typed);
        if (filled.stopped)
            throw StopRequested();
        // What remains after the stop above is a filled line or a reason in held, which is read
        // unchecked and so must be set whenever line is not. A line that filling left unchanged
        // reuses the bytes already encoded.
        if (filled.line)
            print(number + QStringLiteral("Server: ") +
                  GameCodePage::shown(*filled.line == typed
                                          ? typedText.bytes
                                          : RconWire::sayText(*filled.line).bytes));
        else
            print(number + QStringLiteral("not sent: ") + heldLineReason(*filled.held));
    }
}

void printWhetherPlayersAreOn(LineFiller& filler)
{
    // Without an answer nothing is printed, since an unknown player count is not the same as zero.
    const QueryAnswer players = filler.answer(ServerQuery::PlayerList);
    if (players.state != QueryAnswer::State::Answered)
        return;
    if (ServerAnswers::playerCount(players.bytes) == 0)
        print(QStringLiteral("Nobody is on: with SkipEmptyServer, nothing goes out until a "
                             "player joins."));
}

} // namespace

// Settings, login and questions share one try block, so a failure or a stop becomes an exit status
// in one place. Lines held back are no failure: the status is still Stopped, which is 0.
int runDryRun(const QString& passwordFile)
{
    // Declared outside the try, with loaded, because the catch block reads both.
    TLoginSettings login;
    bool loaded = false;
    try {
        const HeadlessSettings settings = loadHeadlessSettings(passwordFile);
        login = settings.login;
        loaded = true;

        RconConnection connection;
        TMD5 md5;
        const ConsoleEndpoint& endpoint = settings.endpoint.endpoint();
        connection.setEndpoint(endpoint.host, endpoint.port);
        // The callbacks refer to connection, login and md5, so these must outlive console.
        TickConnection console(
            connection, [&] { logInToConsole(connection, login, md5); },
            [] { return !StopRequest::requested(); });
        console.open();
        qCInfo(lcRun).noquote() << "Dry run: what players on" << endpointText(login)
                                << "would see; nothing is sent.";
        LineFiller filler(
            [&console](const QByteArray& command) { return askConsole(console, command); });
        printFilledLines(settings.lines->allLines(), filler);
        if (settings.skipEmptyServer)
            printWhetherPlayersAreOn(filler);
        connection.Disconnect();
        return ExitStatus::Stopped;
    } catch (...) {
        // A stop request carries no failure, so neither message is logged. Until loaded is set,
        // login holds nothing from the settings, hence the first message names no endpoint.
        const RunEnd ending = runEndOf(std::current_exception());
        if (ending.failure && !loaded)
            qCCritical(lcRun).noquote() << "Cannot broadcast:" << ending.failure->reason;
        else if (ending.failure)
            // The same sentence, with what to check, as the run's log and the window's box.
            qCCritical(lcRun).noquote() << "Dry run on" << endpointText(login)
                                        << "failed:" << failureSentence(login, *ending.failure);
        return ending.status;
    }
}
