// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Placeholders in the window's run against a practice console on loopback:
// each filled from the console's answers, the queries asked only when a line
// needs them and once per tick, a query that cannot be answered holding back
// its line alone, and the server's rules applied to the line as filled in.

#include "GuiSeams.h"
#include "PracticeConsole.h"
#include "RunLogRecorder.h"
#include "RunTestBase.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace std::chrono_literals;

class TestPlaceholderRun final : public RunTestBase
{
    Q_OBJECT
private slots:
    void placeholdersAreFilledFromTheConsole_data();
    void placeholdersAreFilledFromTheConsole();
    void serverValuesCannotEndTheQuotes_data();
    void serverValuesCannotEndTheQuotes();
    void timeAndDateAreTheLocalClock();
    void queriesOnlyWhenNeededAndOncePerTick();
    void multiModeAsksAgainBeforeEachLine();
    void errorAnswerHoldsOneLineBack_data();
    void errorAnswerHoldsOneLineBack();
    void unansweredQueryHoldsOneLineBack();
    void filledLineIsCutAndEncodedAsTyped();
    void connectionLostDuringQueryIsAFailure();
    void stopHoldsWhileAQueryWaits_data();
    void stopHoldsWhileAQueryWaits();
    void queriesOfALineShareOneDeadline();
    void deadKeptConnectionAtAQueryLogsInAgain();

private:
    // For runs that should have gone through: no message box was shown and the broadcast is still
    // on. A failing QVERIFY returns from this helper only, so the calling test is marked as failed
    // but goes on with its next statement.
    void expectNoFailure()
    {
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(u'|')));
        QVERIFY(m_form->isRunning());
    }
};

void TestPlaceholderRun::placeholdersAreFilledFromTheConsole_data()
{
    // The queries column is compared as a whole list, so a row fixes the order of the queries and
    // that none is asked twice, not just which ones occur.
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("queries");

    QTest::newRow("server") << QStringList{"--server-name", "  Jäger Base  "} << "On {server}!"
                            << "On Jäger Base!" << QStringList{"sv.serverName"};
    // The index picks from the list counted from 0: current map 1 of these two is
    // strike_at_karkand, which is shown with blanks and capitals. The list is asked before the
    // index.
    QTest::newRow("map") << QStringList{"--maps", "dalian_plant,strike_at_karkand", "--current-map",
                                        "1"}
                         << "Now {map}"
                         << "Now Strike At Karkand"
                         << QStringList{"maplist.list", "maplist.currentMap"};
    // With no switches the console plays map 0 of its three default maps, so the next one is index
    // 1, Strike At Karkand.
    QTest::newRow("next map after the current")
        << QStringList{} << "Next {nextmap}"
        << "Next Strike At Karkand" << QStringList{"maplist.list", "admin.nextLevel"};
    QTest::newRow("next map given")
        << QStringList{"--next-map", "2"} << "Next {NextMap}"
        << "Next Gulf Of Oman" << QStringList{"maplist.list", "admin.nextLevel"};
    QTest::newRow("players counted")
        << QStringList{"--player-names", "Ann,Bo Bo,[X] y"} << "{players} on"
        << "3 on" << QStringList{"admin.listPlayers"};
    QTest::newRow("nobody") << QStringList{} << "{players} on"
                            << "0 on" << QStringList{"admin.listPlayers"};
    QTest::newRow("slots") << QStringList{"--max-players", "32"} << "{MAXPLAYERS} slots"
                           << "32 slots" << QStringList{"sv.maxPlayers"};
    // Current map 2 is the last of the three, so the next one wraps round to index 0, Dalian
    // Plant. Both placeholders use one answer to maplist.list, which is why three queries are
    // enough for two maps.
    QTest::newRow("example list, first line")
        << QStringList{"--current-map", "2"} << "Now playing {map}, next {nextmap}"
        << "Now playing Gulf Of Oman, next Dalian Plant"
        << QStringList{"maplist.list", "maplist.currentMap", "admin.nextLevel"};
    QTest::newRow("example list, second line")
        << QStringList{"--players", "5", "--max-players", "16", "--server-name", "=ABC="}
        << "{players} of {maxplayers} on {server}"
        << "5 of 16 on =ABC=" << QStringList{"admin.listPlayers", "sv.maxPlayers", "sv.serverName"};
    // Doubled braces are undone to single ones even in a line without a placeholder, so "}}{{"
    // arrives as "}{", and the name between them causes no query.
    QTest::newRow("escaped braces ask nothing") << QStringList{} << "{{map}} and }}{{"
                                                << "{map} and }{" << QStringList{};
    QTest::newRow("unknown names untouched") << QStringList{} << "{foo} {mapname} { map } {"
                                             << "{foo} {mapname} { map } {" << QStringList{};
}

void TestPlaceholderRun::placeholdersAreFilledFromTheConsole()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, line);
    QFETCH(QString, said);
    QFETCH(QStringList, queries);

    startServer(switches);
    setLines(line);
    m_form->StartBroadcast();
    tick();
    // The console reports its says from another process, so the test has to wait for the report
    // before it can compare the list.
    QVERIFY(m_server->waitForSays(1));
    QCOMPARE(says(), QStringList{said});
    QCOMPARE(m_server->queries(), queries);
    expectNoFailure();
}

void TestPlaceholderRun::serverValuesCannotEndTheQuotes_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("wire"); // the say's text at the wire, after "Server: "

    // Whoever names the server or a map chooses these bytes; what the admin
    // typed goes out as typed.
    QTest::newRow("quotes and semicolons in a server name")
        << QStringList{"--server-name", "Evil\" ; admin.kickPlayer 0 ; game.sayall \"pwned!"}
        << "Welcome to {server}"
        << QByteArray("Welcome to Evil' , admin.kickPlayer 0 , game.sayall 'pwned!");
    QTest::newRow("a map name ending in a backslash")
        << QStringList{"--maps", "dalian_plant\\,karkand", "--current-map", "0"} << "Now {map}"
        << QByteArray("Now Dalian Plant/");
    QTest::newRow("backslash before a quote")
        << QStringList{"--server-name", "A\\\"B"} << "{server}" << QByteArray("A/'B");
    QTest::newRow("control bytes") << QStringList{"--server-name", QStringLiteral("A\x01"
                                                                                  "B\x1b[2JC\x7f")}
                                   << "{server}!" << QByteArray("A B [2JC !");
    QTest::newRow("typed quotes stay as typed")
        << QStringList{"--server-name", "Evil\""} << "He said \"hi\" on {server}; go"
        << QByteArray("He said \"hi\" on Evil'; go");
}

void TestPlaceholderRun::serverValuesCannotEndTheQuotes()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, line);
    QFETCH(QByteArray, wire);

    startServer(switches + QStringList{"--hex-says"});
    setLines(line);
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1));
    QCOMPARE(m_server->sayBytes(), QList<QByteArray>{wire});
    expectNoFailure();
}

void TestPlaceholderRun::timeAndDateAreTheLocalClock()
{
    startServer();
    setLines(QStringLiteral("It is {time} on {date}."));
    m_form->StartBroadcast();
    // The clock is read on both sides of the tick, because the line is filled at some moment
    // between the two readings.
    const QDateTime before = QDateTime::currentDateTime();
    tick();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(m_server->waitForSays(1));
    const auto text = [](const QDateTime& at) {
        return QStringLiteral("It is %1 on %2.")
            .arg(at.time().toString(QStringLiteral("HH:mm")), at.date().toString(Qt::ISODate));
    };
    // The minute may turn during the tick.
    QVERIFY2(says().constFirst() == text(before) || says().constFirst() == text(after),
             qPrintable(says().constFirst()));
    // The comparison above builds its text with the same kind of format calls as one would expect
    // of the program, so the pattern fixes the shape separately: two-digit hours and minutes, and
    // the date as year, month and day with leading zeros.
    QVERIFY(says().constFirst().contains(QRegularExpression(
        QStringLiteral("^It is [0-2][0-9]:[0-5][0-9] on [0-9]{4}-[01][0-9]-[0-3][0-9]\\.$"))));
    QVERIFY(m_server->queries().isEmpty());
}

void TestPlaceholderRun::queriesOnlyWhenNeededAndOncePerTick()
{
    startServer({"--players", "2"});
    // The second line names the current map twice and the player count twice, so answers that were
    // not shared within the line would show up as additional queries.
    setLines(QStringLiteral("plain\n{map}, {nextmap} and {map} again, {players}/{players}"));
    m_form->StartBroadcast();

    tick(); // the plain line costs nothing new
    QVERIFY(m_server->waitForSays(1));
    QCOMPARE(m_server->queries(), QStringList{});

    tick();
    QVERIFY(m_server->waitForSays(2));
    QCOMPARE(says().at(1),
             QStringLiteral("Dalian Plant, Strike At Karkand and Dalian Plant again, 2/2"));
    // Four queries fill five placeholders: the map list serves both map names, and each repeated
    // name reuses the answer already there.
    QCOMPARE(m_server->queries(), (QStringList{"maplist.list", "maplist.currentMap",
                                               "admin.nextLevel", "admin.listPlayers"}));

    // The next tick asks anew: the map may have changed since.
    tick();
    tick();
    QVERIFY(m_server->waitForSays(4));
    // Ticks three and four send the plain line and the query line once more. The plain one adds
    // nothing and the other adds its four queries again, so 4 + 4 = 8.
    QCOMPARE(m_server->queries().size(), 8);
    expectNoFailure();
}

void TestPlaceholderRun::multiModeAsksAgainBeforeEachLine()
{
    // In multi mode one tick sends every line with a pause in between. The pause is set to zero
    // while this object lives, so it has to stay in scope until the tick is over.
    const ScopedMultiLinePause noPause(0ms);
    startServer({"--players", "1"});
    setLines(QStringLiteral("{players} on\nno query\n{players} still, {players}"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(3));
    QCOMPARE(says(), (QStringList{"1 on", "no query", "1 still, 1"}));
    // Lines one and three each ask once, although line three names the players twice; the line
    // between them asks nothing. Answers are therefore shared within a line here, but not from one
    // line of the tick to the next.
    QCOMPARE(m_server->queries(), (QStringList{"admin.listPlayers", "admin.listPlayers"}));
    expectNoFailure();
}

void TestPlaceholderRun::errorAnswerHoldsOneLineBack_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("logged"); // the held line's reason, as logged

    QTest::newRow("unknown command")
        << QStringList{"--fail-query", "maplist.currentMap"} << "Now {map}"
        << "{map} could not be filled (maplist.currentMap answered \"rcon: unknown command\", "
           "not a map index)";
    QTest::newRow("error text for a name")
        << QStringList{"--fail-query", "sv.serverName", "--fail-query-text", "error: no access"}
        << "On {server}"
        << "{server} could not be filled (sv.serverName answered \"error: no access\", not a "
           "server name)";
    QTest::newRow("error text for the rotation")
        << QStringList{"--fail-query", "maplist.list"} << "Next {nextmap}"
        << "{nextmap} could not be filled (maplist.list answered \"rcon: unknown command\", not "
           "a map list)";
    QTest::newRow("index outside the rotation")
        << QStringList{"--next-map", "7"} << "Next {nextmap}"
        << "{nextmap} could not be filled (admin.nextLevel answered \"7\", not in the rotation of "
           "3 maps)";
    // An index of -1 is read as a number, so the reason given is that it lies outside the
    // rotation, unlike the "unknown command" row, whose answer is no index at all.
    QTest::newRow("no map being played")
        << QStringList{"--current-map", "-1"} << "Now {map}"
        << "{map} could not be filled (maplist.currentMap answered \"-1\", not in the rotation "
           "of 3 maps)";
    // An empty rotation is a valid list of 0 maps. The line fails only at the next step, where
    // index 0 finds nothing in it.
    QTest::newRow("empty rotation") << QStringList{"--maps", ""} << "Now {map}"
                                    << "{map} could not be filled (maplist.currentMap answered "
                                       "\"0\", not in the rotation of 0 maps)";
    QTest::newRow("player list")
        << QStringList{"--fail-query", "admin.listPlayers"} << "{players} on"
        << "{players} could not be filled (admin.listPlayers answered \"rcon: unknown command\", "
           "not a player list)";
}

void TestPlaceholderRun::errorAnswerHoldsOneLineBack()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, line);
    QFETCH(QString, logged);

    startServer(switches);
    // The doubtful line stands between two plain ones, so the test sees both that the run gets
    // past it and that its neighbours still go out.
    setLines(QStringLiteral("first\n") + line + QStringLiteral("\nthird"));
    m_form->StartBroadcast();
    const RunLogRecorder log;
    // The list belongs to the class and not to this object. It is emptied here so that the filter
    // below finds only what the ticks of this row have logged.
    RunLogRecorder::lines().clear();
    // Single mode: the held line is passed over as a sent one would be.
    for (int i = 0; i < 6; ++i)
        tick();
    // Six ticks go twice through three lines. The middle one is held back each time, which leaves
    // 2 × 2 = 4 says and puts the line index back at 0.
    QVERIFY(m_server->waitForSays(4));
    QCOMPARE(says(), (QStringList{"first", "third", "first", "third"}));
    QCOMPARE(state().RotationState.LineIndex, 0);
    expectNoFailure();

    const QStringList held = RunLogRecorder::lines().filter(QStringLiteral("not sent"));
    QCOMPARE(held.size(), 2);
    // In full once per run and cause, briefly after that.
    QCOMPARE(held.at(0), QStringLiteral("Line 2 of 3 not sent: ") + logged + u'.');
    QVERIFY2(held.at(1).startsWith(QStringLiteral("Line 2 of 3 not sent: {")) &&
                 held.at(1).endsWith(QStringLiteral("} could not be filled.")),
             qPrintable(held.at(1)));
    // An error text is still a complete answer, so the connection stays in step and one login
    // serves all six ticks.
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 1);
}

void TestPlaceholderRun::unansweredQueryHoldsOneLineBack()
{
    startServer({"--unanswered-query", "sv.serverName"});
    // The timeouts are read, changed in one place and written back, so the others keep their
    // values. The short limit keeps the test from waiting out the usual one.
    ConsoleTimeouts timeouts = m_form->IdTCPClient1->timeouts();
    timeouts.answer = 300ms;
    m_form->IdTCPClient1->setTimeouts(timeouts);
    const ScopedMultiLinePause noPause(0ms);
    setLines(QStringLiteral("On {server}\nafter it"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    const RunLogRecorder log;
    RunLogRecorder::lines().clear();
    tick();
    QVERIFY(m_server->waitForSays(1));
    QCOMPARE(says(), QStringList{"after it"});
    expectNoFailure();
    // What came late would be taken for the next answer: the connection is
    // given up, and the next line goes out on a new one.
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 2);
    const QStringList held = RunLogRecorder::lines().filter(QStringLiteral("not sent"));
    QCOMPARE(held.size(), 1);
    // The port differs from run to run, so it is put into the expected text here. The reason names
    // the query and the limit set above, 300 ms.
    QVERIFY2(held.constFirst().contains(
                 QStringLiteral(
                     "{server} could not be filled (sv.serverName: 127.0.0.1:%1 did not answer "
                     "sv.serverName within 300 ms.)")
                     .arg(m_server->port())),
             qPrintable(held.constFirst()));
}

void TestPlaceholderRun::filledLineIsCutAndEncodedAsTyped()
{
    // The server's name is bytes in the game's code page: they go out as they
    // came (a control byte as a blank), and the 243-byte cut counts the line
    // as filled in.
    const QString name = QStringLiteral("Jäger\x01") + QString(200, u'N');
    // The says are asked for in hex, so the bytes can be compared as sent, without the console's
    // own cut or its reading of them as characters.
    startServer({"--hex-says", "--server-name", name});
    setLines(QStringLiteral("€ {server} ") + QString(50, u'x'));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1));
    const QByteArray sent = m_server->sayBytes().constFirst();
    // "Server: " takes 8 of the 243 bytes, leaving 235: 4 for "EUR ", 6 for the name's start with
    // its blank, 200 for the N's, 1 blank and 24 of the 50 typed x's.
    QCOMPARE(sent.size(), 235); // 243 between the quotes, "Server: " included
    // The look-alike of the typed text, the name's bytes as they came with its
    // control byte as a blank, and the typed rest cut where the bytes run out.
    QCOMPARE(sent, QByteArray("EUR J\xe4ger " + QByteArray(200, 'N') + ' ' + QByteArray(24, 'x')));
    expectNoFailure();
}

void TestPlaceholderRun::connectionLostDuringQueryIsAFailure()
{
    // The console closes right after the login, so the first thing to meet the closed connection
    // is the query and not a say.
    startServer({"--close-after-login"});
    setLines(QStringLiteral("{players} on"));
    m_form->StartBroadcast();
    tick();
    // Unlike an error answer, which costs one line, a lost connection ends the run: one message
    // box, the broadcast stopped and nothing said.
    QCOMPARE(boxes(), QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QVERIFY(says().isEmpty());
}

void TestPlaceholderRun::deadKeptConnectionAtAQueryLogsInAgain()
{
    // The server restarted between ticks: the tick's first command is a query,
    // which earns the same one new login as a first line would.
    startServer({"--players", "4"});
    setLines(QStringLiteral("{players} on"));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1));
    QVERIFY(m_server->restart());
    tick();
    QVERIFY(m_server->waitForSays(2));
    QCOMPARE(says(), (QStringList{"4 on", "4 on"}));
    // Says and events are counted across the restart: one login from before it and one after, with
    // no message box in between.
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 2);
    expectNoFailure();
}

void TestPlaceholderRun::stopHoldsWhileAQueryWaits_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("Stop") << false;
    QTest::newRow("window closed") << true;
}

void TestPlaceholderRun::stopHoldsWhileAQueryWaits()
{
    QFETCH(bool, closeWindow);
    // Each query answered after most of the limit: the window stays live
    // meanwhile, and a Stop ends the tick with nothing more sent.
    startServer({"--answer-delay-ms", "3000"});
    setLines(QStringLiteral("{map} {nextmap} {players} {maxplayers} {server}"));
    // Saved, so that closing is no question about unsaved edits.
    m_form->Button1Click();
    m_form->StartBroadcast();
    QTimer stopper;
    stopper.setInterval(20);
    connect(&stopper, &QTimer::timeout, this, [&] {
        if (m_server->queries().isEmpty())
            return;
        stopper.stop();
        if (closeWindow)
            m_form->close();
        else
            m_form->Button2->click();
    });
    stopper.start();
    tick();
    QVERIFY(!stopper.isActive());
    QVERIFY(!m_form->isRunning());
    // The wire after the Stop: the connection closed, no other query, no say.
    QVERIFY(m_server->waitForEvent(QStringLiteral("disconnected")));
    QCOMPARE(m_server->queries(), QStringList{"maplist.list"});
    QVERIFY(says().isEmpty());
    QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(u'|')));
}

void TestPlaceholderRun::queriesOfALineShareOneDeadline()
{
    // Each answer comes after 60 % of the limit: the second has no time left,
    // so a slow server costs one limit for the line, not one per query.
    startServer({"--answer-delay-ms", "1200"});
    ConsoleTimeouts timeouts = m_form->IdTCPClient1->timeouts();
    timeouts.answer = 2000ms;
    m_form->IdTCPClient1->setTimeouts(timeouts);
    setLines(QStringLiteral("{map} {nextmap} {players} {maxplayers} {server}"));
    m_form->StartBroadcast();
    tick();
    QVERIFY2(m_server->queries().size() <= 2, qPrintable(m_server->queries().join(u' ')));
    QVERIFY(says().isEmpty());
    expectNoFailure();
}

VB_TEST_MAIN(TestPlaceholderRun)
#include "tst_placeholderrun.moc"
