// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/DryRun.h"

#include "Tmd5.h"
#include "console/RconConnection.h"
#include "headless/ExitStatus.h"
#include "headless/RunFiles.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "run/LineFiller.h"
#include "system/LogWriter.h"
#include "system/Logging.h"
#include "system/StopRequest.h"

namespace {

// Through the writer of system/LogWriter.h: a standard output nobody reads
// never keeps a stop from ending the dry run.
void print(const QString& line)
{
    if (!LogWriter::writeOutput(line))
        StopRequest::throwIfRequested();
}

// What players would see of each line, nothing sent.
void printPreviews(const QList<LinePreview>& previews)
{
    for (const LinePreview& preview : previews) {
        QString number = preview.label.isEmpty() ? QStringLiteral("Line %1").arg(preview.line + 1)
                                                 : preview.label;
        if (preview.parts > 1)
            number += QStringLiteral(" (part %1 of %2)").arg(preview.part + 1).arg(preview.parts);
        number += QStringLiteral(": ");
        switch (preview.outcome) {
        case LinePreview::Outcome::Blank:
            // An empty line is no message: the run never sends it.
            print(number + QStringLiteral("empty, not sent"));
            break;
        case LinePreview::Outcome::Shown:
            print(number + QStringLiteral("Server: ") + preview.text);
            break;
        case LinePreview::Outcome::HeldBack:
            print(number + QStringLiteral("not sent: ") + preview.text);
            break;
        }
    }
}

void printWhetherPlayersAreOn(const QueryAnswer& players)
{
    if (players.state != QueryAnswer::State::Answered)
        return;
    if (ServerAnswers::playerCount(players.bytes) == 0)
        print(QStringLiteral("Nobody is on: with SkipEmptyServer, nothing goes out until a "
                             "player joins."));
}

} // namespace

int runDryRun(const QString& passwordFile)
{
    TLoginSettings login;
    bool loaded = false;
    try {
        RconConnection connection;
        TMD5 md5;
        TRotationState rotation;
        BroadcastRun run(readRunPlan(passwordFile), rotation, connection, md5);
        login = run.plan().login();
        loaded = true;
        // As a run's start: it says which messages' tags do not read.
        run.start();

        TickHooks hooks;
        hooks.stopRequested = [] { return StopRequest::requested(); };
        qCInfo(lcRun).noquote() << "Dry run: what players on" << endpointText(login)
                                << "would see; nothing is sent.";
        const RunPreview preview = run.preview(hooks);
        printPreviews(preview.lines);
        if (preview.players)
            printWhetherPlayersAreOn(*preview.players);
        connection.Disconnect();
        return ExitStatus::Stopped;
    } catch (...) {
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
