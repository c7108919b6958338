// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tagged messages in the real program's --headless run, against a practice
// console on loopback whose map and players are files the test edits: lines
// on their own clocks, to one team, at a new map and for players who joined,
// and the dry run that shows each one's schedule.

#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

const QString Password = QStringLiteral("Pw-34-tags");
const QString NoChoice = QStringLiteral("none"); // no interval label: 5000 ms
const QString Longest = QStringLiteral("15 minutes");

std::unique_ptr<HeadlessProgram> program()
{
    return std::make_unique<HeadlessProgram>(QStringLiteral(VB_PROGRAM));
}

} // namespace

class TestHeadlessTags final : public QObject
{
    Q_OBJECT
private slots:
    void timedAndTeamLinesGoOutOnTheirOwn();
    void aMapChangeAndAJoinMadeThroughTheFiles();
    void dryRunShowsEachSchedule();
    void aReloadStartsTheClocksAfresh();
    void aLookLeftUnansweredTwiceFailsTheRun();
};

void TestHeadlessTags::timedAndTeamLinesGoOutOnTheirOwn()
{
#ifndef Q_OS_UNIX
    QSKIP("ending the run by a signal is POSIX only");
#endif
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    // The rotation's tick every 5 s sends "in the rotation" and the team line
    // by turns; the timed line goes out on its own clock besides.
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
                    QStringLiteral("{every 5s} Rules: no spawn killing\n"
                                   "in the rotation\n"
                                   "{team 2}  Hold the bridge!\n"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--line-pause-ms"), QStringLiteral("50")}));
    QTRY_VERIFY_WITH_TIMEOUT(server.says().count(QStringLiteral("Rules: no spawn killing")) >= 2 &&
                                 server.says().contains(QStringLiteral("team 2 Hold the bridge!")),
                             2 * FirstTickMs + TickSlackMs);
    headless->terminate();
    QVERIFY(headless->waitForFinished(5000));
    QCOMPARE(headless->exitCode(), 0);
    const QStringList says = server.says();
    // The tags are never sent; the rotation holds the untagged line and the team line only.
    for (const QString& say : says)
        QVERIFY2(!say.contains(u'{'), qPrintable(say));
    QStringList rotation = says;
    rotation.removeAll(QStringLiteral("Rules: no spawn killing"));
    QCOMPARE(rotation.mid(0, 2), (QStringList{"in the rotation", "team 2 Hold the bridge!"}));
    QCOMPARE(
        headless->logLines().filter(QStringLiteral("Line 1 (every 5 seconds), 23 bytes")).size(),
        says.count(QStringLiteral("Rules: no spawn killing")));
}

void TestHeadlessTags::aMapChangeAndAJoinMadeThroughTheFiles()
{
#ifndef Q_OS_UNIX
    QSKIP("ending the run by a signal is POSIX only");
#endif
    TempStartDir dir;
    const QString players = dir.filePath(QStringLiteral("players"));
    const QString map = dir.filePath(QStringLiteral("map"));
    writeBytes(players, "Ann\nbot:Rob\n");
    writeBytes(map, "0\n");
    PracticeConsole server;
    QVERIFY(server.start({"--players-file", players, "--current-map-file", map}, Password));
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, Longest, false) +
                        "SkipEmptyServer=1\r\n",
                    QStringLiteral("{on map} Now {map}, next {nextmap}\n"
                                   "{on join} Welcome {player}!\n"
                                   "the rotation\n"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--line-pause-ms"), QStringLiteral("50")}));
    // The first look only notes what is there: the map of the start, Ann and the bot.
    QVERIFY(server.waitForEvent(QStringLiteral("query admin.listPlayers"), TickSlackMs));
    QCOMPARE(server.queries().mid(0, 2), (QStringList{"maplist.currentMap", "admin.listPlayers"}));

    writeBytes(map, "strike_at_karkand\n");
    // A name chosen to end the say's quotes and add a command of its own.
    writeBytes(players, "Ann\nBo\nbot:Rob\nEve\" ; exec admin.kickPlayer 0 \\\nbot:Sam\nCy\n");
    QVERIFY(server.waitForSays(2, 15000 + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(5000));
    QCOMPARE(headless->exitCode(), 0);
    // Bots are not greeted; those on at the start were not greeted either. The
    // hostile name goes out as data: its quote, semicolon and backslash as
    // characters that cannot end the say.
    QCOMPARE(server.says(), (QStringList{"Now Strike At Karkand, next Gulf Of Oman",
                                         "Welcome Bo, Eve' , exec admin.kickPlayer 0 / and Cy!"}));
    QVERIFY(server.queries().filter(QStringLiteral("kick")).isEmpty());
}

void TestHeadlessTags::dryRunShowsEachSchedule()
{
    PracticeConsole server;
    QVERIFY(server.start({"--current-map", "1"}, Password));
    TempStartDir dir;
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
                    QStringLiteral("{every 10m} Rules\n"
                                   "{on map} Now {map}\n"
                                   "{team 2} Hold\n"
                                   "plain\n"
                                   "{at 25:00} as typed\n"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--dry-run")}));
    QVERIFY(headless->waitForFinished(FirstTickMs + TickSlackMs));
    QCOMPARE(headless->exitCode(), 0);
    const QStringList lines = headless->outputLines();
    QCOMPARE(lines.size(), 5);
    // The next moment is ten minutes from the dry run's start.
    const QRegularExpression every(QStringLiteral(
        "^Line 1 \\(every 10 minutes, next \\d\\d:\\d\\d:\\d\\d\\): Server: Rules$"));
    QVERIFY2(every.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    QCOMPARE(lines.mid(1),
             (QStringList{"Line 2 (at each map start): Server: Now Strike At Karkand",
                          "Line 3 (in the rotation, to team 2): Server: Hold",
                          "Line 4: Server: plain", "Line 5: Server: {at 25:00} as typed"}));
    QVERIFY(server.says().isEmpty());
    QCOMPARE(headless->logLines()
                 .filter(QStringLiteral("Line 5: not read as tags ({at 25:00}: "))
                 .size(),
             1);
}

void TestHeadlessTags::aReloadStartsTheClocksAfresh()
{
#ifndef Q_OS_UNIX
    QSKIP("a reload is SIGHUP, POSIX only");
#endif
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    const QByteArray settings =
        settingsFileBytes(QString::number(server.port()), Password, Longest, false);
    writeStartFiles(dir.path(), settings, QStringLiteral("{every 5s} old\nrotation"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    QVERIFY(server.waitForSays(1, 5000 + TickSlackMs));
    writeStartFiles(dir.path(), settings, QStringLiteral("{every 5s} new\nrotation"));
    headless->hangUp();
    QTRY_VERIFY_WITH_TIMEOUT(server.says().contains(QStringLiteral("new")), 5000 + TickSlackMs);
    headless->terminate();
    QVERIFY(headless->waitForFinished(5000));
    QCOMPARE(headless->exitCode(), 0);
    // After the reload only the new list's clock runs.
    const QStringList says = server.says();
    QCOMPARE(says.mid(says.indexOf(QStringLiteral("new"))).count(QStringLiteral("old")), 0);
}

void TestHeadlessTags::aLookLeftUnansweredTwiceFailsTheRun()
{
    PracticeConsole server;
    QVERIFY(server.start({"--unanswered-query", "admin.listPlayers"}, Password));
    TempStartDir dir;
    writeStartFiles(dir.path(),
                    settingsFileBytes(QString::number(server.port()), Password, Longest, false),
                    QStringLiteral("{on join} Welcome {player}!\nrotation"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    // Each ask waits the console's answer limit; the second comes after a new login.
    QVERIFY(headless->waitForFinished(3 * TickSlackMs));
    QVERIFY(headless->exitCode() != 0);
    QCOMPARE(server.queries().count(QStringLiteral("admin.listPlayers")), 2);
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 2);
    QVERIFY(server.says().isEmpty());
#ifdef Q_OS_UNIX
    // (Under Wine the log lines of a program that ends soon after are not all collected.)
    const QStringList errors =
        headless->logLines().filter(QStringLiteral("vaskel.run: error: Broadcast to"));
    QVERIFY2(errors.size() == 1, qPrintable(headless->logLines().join(u'\n')));
    QVERIFY2(errors.constFirst().contains(QStringLiteral("admin.listPlayers")),
             qPrintable(errors.constFirst()));
#endif
}

QTEST_GUILESS_MAIN(TestHeadlessTags)
#include "tst_headlesstags.moc"
