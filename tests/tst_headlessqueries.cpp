// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server's state in the real program's --headless run, against a practice
// console on loopback: placeholders filled in as in the window, SkipEmptyServer
// holding and resuming, and the dry run that shows a list without sending it.

#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <memory>

namespace {

// Goes both to the practice console and into the settings file, so the login can succeed.
const QString Password = QStringLiteral("Pw-25-state");
const QString NoChoice = QStringLiteral("none"); // no interval label: 5000 ms

// Each test gets a process object of its own, so logs, output and exit code never mix between
// tests. VB_PROGRAM must be a string literal from the build, since QStringLiteral takes nothing
// else.
std::unique_ptr<HeadlessProgram> program()
{
    return std::make_unique<HeadlessProgram>(QStringLiteral(VB_PROGRAM));
}

// Each line stands on different answers: the first needs the maps, the second the player count,
// the limit and the name. One failing query can thus spoil one line and leave the other.
const QString ExampleList = QStringLiteral("Now playing {map}, next {nextmap}\n"
                                           "{players} of {maxplayers} on {server}\n");
// Map index 1 is Strike At Karkand in the practice console's list, and Gulf Of Oman follows it.
const QStringList ExampleConsole{"--server-name", "=ABC= Karkand 24/7",
                                 "--current-map", "1",
                                 "--players",     "3",
                                 "--max-players", "32"};

} // namespace

// Each test starts a practice console where it needs one, writes the settings and message files
// into a temporary folder, and runs the real program there as a separate process. What happened is
// then read from both ends: the console's says, queries and events, and the program's log, output
// and exit code. Runs that broadcast go on until a signal ends them, so those tests are skipped
// off Unix; dry runs end by themselves and run everywhere.
class TestHeadlessQueries final : public QObject
{
    Q_OBJECT
private slots:
    void placeholdersAreFilledAsInTheWindow();
    void skipEmptyServerHoldsUntilAPlayerJoins();
    void sigtermHoldsWhileAQueryWaits();
    void dryRunPrintsWhatPlayersWouldSee();
    void dryRunWithoutSettingsIsBadSettings();
    void dryRunAtARefusedPortSaysWhatToCheck();
};

void TestHeadlessQueries::placeholdersAreFilledAsInTheWindow()
{
#ifndef Q_OS_UNIX
    QSKIP("ending the run by a signal is POSIX only");
#endif
    PracticeConsole server;
    QVERIFY(server.start(ExampleConsole, Password));
    TempStartDir dir;
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, NoChoice, true),
                    ExampleList);
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--line-pause-ms"), QStringLiteral("50")}));
    // The first message waits for the first tick, so the limit is that delay plus slack for a slow
    // machine.
    QVERIFY(server.waitForSays(2, FirstTickMs + TickSlackMs));
    // The stop follows the second say at once, because a later tick would add a third and break
    // the exact comparison.
    headless->terminate();
    QVERIFY(headless->waitForFinished(5000));
    QCOMPARE(server.says(), (QStringList{"Now playing Strike At Karkand, next Gulf Of Oman",
                                         "3 of 32 on =ABC= Karkand 24/7"}));
    QCOMPARE(headless->exitCode(), 0);
}

void TestHeadlessQueries::sigtermHoldsWhileAQueryWaits()
{
#ifndef Q_OS_UNIX
    QSKIP("ending the run by a signal is POSIX only");
#endif
    // Each answer after most of the limit: SIGTERM ends the wait at once, and
    // neither another query nor the line goes out after it.
    PracticeConsole server;
    // The delay is longer than the 5000 ms allowed for the exit below, so a program that sat out
    // the answer would fail the test.
    QVERIFY(server.start({"--answer-delay-ms", "8000"}, Password));
    TempStartDir dir;
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
                    QStringLiteral("{map} {nextmap} {players} {maxplayers} {server}\n"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    // Signals only once the first query has arrived, which puts the program in the middle of a
    // wait. Filling all five placeholders would take six queries.
    QVERIFY(server.waitForEvent(QStringLiteral("query maplist.list"), FirstTickMs + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(5000));
    QCOMPARE(headless->exitCode(), 0);
    // After the disconnect nothing more can arrive on that connection, so the lists checked next
    // are final.
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    QCOMPARE(server.queries(), QStringList{"maplist.list"});
    QVERIFY(server.says().isEmpty());
}

void TestHeadlessQueries::skipEmptyServerHoldsUntilAPlayerJoins()
{
#ifndef Q_OS_UNIX
    QSKIP("ending the run by a signal is POSIX only");
#endif
    TempStartDir dir;
    // Only the path is fixed here. The file is not written until later, and until then the console
    // has no players to list.
    const QString players = dir.filePath(QStringLiteral("players"));
    PracticeConsole server;
    QVERIFY(server.start({"--players-file", players}, Password));
    // The key is appended as a line of its own, which relies on the settings bytes ending with a
    // line end.
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, NoChoice, false) +
                        "SkipEmptyServer=1\r\n",
                    QStringLiteral("alpha\nbeta\n"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    // The player query shows that a tick came and the program looked, so the missing say is a held
    // message and not one that isn't due yet.
    QVERIFY(
        server.waitForEvent(QStringLiteral("query admin.listPlayers"), FirstTickMs + TickSlackMs));
    QVERIFY(server.says().isEmpty());

    // The console picks up the file while running, so the next tick's query finds Ann and the hold
    // ends.
    writeBytes(players, "Ann\n");
    QVERIFY(server.waitForSays(1, FirstTickMs + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(5000));
    // Holding doesn't advance the list: had the held tick used up its line, beta would come first.
    QCOMPARE(server.says().constFirst(), QStringLiteral("alpha")); // the line that was due
    QCOMPARE(headless->exitCode(), 0);
    // One notice for the hold and one for its end, counted after the exit, when the log is
    // complete.
    QCOMPARE(headless->logLines().filter(QStringLiteral("holding the messages")).size(), 1);
    QCOMPARE(headless->logLines().filter(QStringLiteral("broadcasting again")).size(), 1);
}

void TestHeadlessQueries::dryRunPrintsWhatPlayersWouldSee()
{
    PracticeConsole server;
    // One query is made to fail so that the dry run has an unfillable line among good ones.
    QVERIFY(
        server.start(ExampleConsole + QStringList{"--fail-query", "admin.nextLevel"}, Password));
    TempStartDir dir;
    // The added line covers what the others don't: doubled braces giving literal ones, a
    // placeholder in capitals, and a look-alike beside umlauts that stay.
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
                    ExampleList + QStringLiteral("Grüße {{all}} € {MAP}\n"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--dry-run")}));
    QVERIFY(headless->waitForFinished(FirstTickMs + TickSlackMs));
    // A line that can't be filled is reported in its place and does not make the dry run fail.
    QCOMPARE(headless->exitCode(), 0);
    QCOMPARE(headless->outputLines(),
             (QStringList{"Line 1: not sent: {nextmap} could not be filled (admin.nextLevel "
                          "answered \"rcon: unknown command\", not a map index)",
                          "Line 2: Server: 3 of 32 on =ABC= Karkand 24/7",
                          "Line 3: Server: Grüße {all} EUR Strike At Karkand"}));
    QVERIFY(server.says().isEmpty());
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 1);
    // One fill of the whole list: each query once.
    QCOMPARE(server.queries(),
             (QStringList{"maplist.list", "maplist.currentMap", "admin.nextLevel",
                          "admin.listPlayers", "sv.maxPlayers", "sv.serverName"}));
}

// The folder is empty, so the run ends before any server matters and no practice console is
// started. The reason must not land on standard output, which is kept for the message lines.
void TestHeadlessQueries::dryRunWithoutSettingsIsBadSettings()
{
    TempStartDir dir;
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--dry-run")}));
    QVERIFY(headless->waitForFinished(FirstTickMs + TickSlackMs));
    QCOMPARE(headless->exitCode(), 78);
    QVERIFY(headless->outputLines().isEmpty());
}

void TestHeadlessQueries::dryRunAtARefusedPortSaysWhatToCheck()
{
    // A port that was free a moment ago: nothing listens there now.
    QTcpServer closed;
    // Without a port argument the system picks a free one.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    // The number has to be read before this, as a closed server reports port 0. Left open, the
    // socket would accept the connection instead of refusing it.
    closed.close();
    TempStartDir dir;
    writeStartFiles(dir.path(), settingsFileBytes(port, Password, NoChoice, false), ExampleList);
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--dry-run")}));
    QVERIFY(headless->waitForFinished(FirstTickMs + TickSlackMs));
    // Differs from the 78 for absent settings, so a calling script can tell the two failures
    // apart.
    QCOMPARE(headless->exitCode(), 69);
    const QString endpoint = QStringLiteral("127.0.0.1:") + port;
    const QStringList failed = headless->logLines().filter(QStringLiteral("Dry run on"));
    // Exactly one report is expected; the check also keeps constFirst from reading an empty list.
    QCOMPARE(failed.size(), 1);
    // The refusal in the system's own words, then what to check.
    const QString& line = failed.constFirst();
    // The match stops at the opening bracket because the system's wording inside it varies; the
    // fixed ending is checked separately. Both %1 take the same endpoint.
    QVERIFY2(line.contains(
                 QStringLiteral("Dry run on %1 failed: Could not connect to %1 (").arg(endpoint)),
             qPrintable(line));
    QVERIFY2(
        line.endsWith(QStringLiteral("); check the server address, the port and the firewall.")),
        qPrintable(line));
}

QTEST_GUILESS_MAIN(TestHeadlessQueries)
#include "tst_headlessqueries.moc"
