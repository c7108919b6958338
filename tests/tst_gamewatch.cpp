// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A new map and players who joined, told from one look at the game to the
// next, and the player list they are read from.

#include "run/GameWatch.h"

#include <QTest>

namespace {

using Players = QList<ServerAnswers::ListedPlayer>;

// The flag is true for an entry whose answer line carries a remote address; bot() makes the one
// without.
ServerAnswers::ListedPlayer person(const char* name)
{
    return {name, true};
}

ServerAnswers::ListedPlayer bot(const char* name)
{
    return {name, false};
}

// Leaves the map unread, so a test of joins gives the watch no map to compare. map() does the same
// the other way round.
GameLook players(Players listed)
{
    return {std::nullopt, std::move(listed)};
}

GameLook map(qint32 index)
{
    return {index, std::nullopt};
}

} // namespace

// Three layers are checked apart: ServerAnswers parses a raw player list, readLook turns two raw
// answers into a look, and GameWatch compares each look with what it remembers. A watch keeps
// state between calls, so each of its tests makes a fresh one and the order of looks inside a test
// is part of the case.
class TestGameWatch final : public QObject
{
    Q_OBJECT

private slots:
    void playerLists_data();
    void playerLists();
    void firstLookOnlySetsWhatIsThere();
    void joinsFromLookToLook();
    void mapStarts();
    void looksReadFromTheAnswers();
    void namesAsALineSaysThem_data();
    void namesAsALineSaysThem();
};

void TestGameWatch::playerLists_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<Players>("listed");

    // An empty answer is a successful read of nobody, distinct from an unreadable one, which gives
    // no list at all.
    QTest::newRow("nobody") << QByteArray() << true << Players();
    QTest::newRow("two, one a bot")
        << QByteArray("Id:  0 - Ann is remote ip: 10.0.0.7:52000\nCD-key hash: 0123\n"
                      "Id:  1 - BotBob\nCD-key hash: \n")
        << true << Players{person("Ann"), bot("BotBob")};
    // The address is split off at the last " is remote ip: ", so a player can't shorten the name
    // by carrying these words in it.
    QTest::newRow("a name with the address words in it")
        << QByteArray("Id: 12 - x is remote ip: y is remote ip: 10.0.0.7:5\n") << true
        << Players{person("x is remote ip: y")};
    QTest::newRow("a name with a quote and a backslash")
        << QByteArray("Id: 3 - \"a\\b\" is remote ip: 1.2.3.4:5\n") << true
        << Players{person("\"a\\b\"")};
    // A line that doesn't parse makes the whole answer unreadable instead of yielding a shorter
    // list, which would look like players leaving.
    QTest::newRow("not a number") << QByteArray("Id: x - Ann is remote ip: 1.2.3.4:5\n") << false
                                  << Players();
    QTest::newRow("no dash") << QByteArray("Id: 3 Ann\n") << false << Players();
    QTest::newRow("an error") << QByteArray("rcon: unknown command\n") << false << Players();
}

void TestGameWatch::playerLists()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, reads);
    QFETCH(Players, listed);
    const std::optional<Players> read = ServerAnswers::players(answer);
    QCOMPARE(read.has_value(), reads);
    // An unreadable answer holds no value, and dereferencing it would be undefined behaviour. For
    // a readable one playerCount includes bots: Ann and BotBob count as 2.
    if (reads) {
        QCOMPARE(*read, listed);
        QCOMPARE(ServerAnswers::playerCount(answer), int(listed.size()));
    }
}

// With nothing to compare against, the first look reports neither map 2 as started nor Ann as
// joined. The same look again shows that nothing was merely postponed.
void TestGameWatch::firstLookOnlySetsWhatIsThere()
{
    GameWatch watch;
    const GameNews first = watch.look({2, Players{person("Ann")}});
    QVERIFY(!first.mapStarted);
    QVERIFY(first.joined.isEmpty());
    const GameNews second = watch.look({2, Players{person("Ann")}});
    QVERIFY(!second.mapStarted);
    QVERIFY(second.joined.isEmpty());
}

void TestGameWatch::joinsFromLookToLook()
{
    GameWatch watch;
    // Sets the starting point, so Ann is not among the joined below.
    watch.look(players({person("Ann")}));
    // Bot1 is new as well but not reported; the names come in the order of the list.
    QCOMPARE(watch.look(players({person("Ann"), person("Bo"), bot("Bot1"), person("Cy")})).joined,
             (QList<QByteArray>{"Bo", "Cy"}));
    // Ann left; nobody new.
    QCOMPARE(watch.look(players({person("Bo"), bot("Bot1"), person("Cy")})).joined,
             QList<QByteArray>());
    // Ann is back: she joined again. A name listed twice counts once.
    QCOMPARE(watch.look(players({person("Ann"), person("Ann"), person("Bo"), person("Cy")})).joined,
             QList<QByteArray>{"Ann"});
    // A look that could not be read leaves what was there as it was.
    watch.look(GameLook{});
    // Had the unread look emptied the memory, all four would count as joined. Compared with Ann,
    // Bo and Cy from before it, only Di is new.
    QCOMPARE(watch.look(players({person("Ann"), person("Bo"), person("Cy"), person("Di")})).joined,
             QList<QByteArray>{"Di"});
}

// One watch runs through the whole sequence, so every line depends on those before it: 0, 0, 1
// gives no start, no start, start.
void TestGameWatch::mapStarts()
{
    GameWatch watch;
    QVERIFY(!watch.look(map(0)).mapStarted);
    QVERIFY(!watch.look(map(0)).mapStarted);
    QVERIFY(watch.look(map(1)).mapStarted);
    // Between two maps the engine has none; the next one is a start.
    QVERIFY(!watch.look(map(-1)).mapStarted);
    // An index of -1 is remembered as no map, so whatever valid index follows is a start.
    QVERIFY(watch.look(map(2)).mapStarted);
    // Unlike -1, an unread index changes nothing: the 2 in the next look still equals the
    // remembered 2 and is no start.
    QVERIFY(!watch.look(GameLook{}).mapStarted);
    QVERIFY(!watch.look(map(2)).mapStarted);
    // The rotation round to the same map again.
    QVERIFY(watch.look(map(0)).mapStarted);
}

void TestGameWatch::looksReadFromTheAnswers()
{
    // The two answers are read independently, with or without a line end after the index.
    const GameLook both =
        readLook(QByteArray("3\n"), QByteArray("Id: 0 - Ann is remote ip: 1.2.3.4:5\n"));
    QCOMPARE(both.mapIndex, 3);
    QCOMPARE(both.players, Players{person("Ann")});
    // Error text becomes an absent value, not index 0 or an empty list, either of which GameWatch
    // would take for real news.
    const GameLook unreadable =
        readLook(QByteArray("rcon: unknown command\n"), QByteArray("error\n"));
    QCOMPARE(unreadable.mapIndex, std::nullopt);
    QCOMPARE(unreadable.players, std::nullopt);
    // The second argument is absent when there is no player answer; -1 is a valid reading here and
    // must not turn into an absent index.
    const GameLook mapOnly = readLook(QByteArray("-1"), std::nullopt);
    QCOMPARE(mapOnly.mapIndex, -1);
    QCOMPARE(mapOnly.players, std::nullopt);
}

// Commas separate all names but the last two, which "and" joins without a comma before it.
void TestGameWatch::namesAsALineSaysThem_data()
{
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("one") << QList<QByteArray>{"Ann"} << QByteArray("Ann");
    QTest::newRow("two") << QList<QByteArray>{"Ann", "Bo"} << QByteArray("Ann and Bo");
    QTest::newRow("three") << QList<QByteArray>{"Ann", "Bo", "Cy"} << QByteArray("Ann, Bo and Cy");
    QTest::newRow("four") << QList<QByteArray>{"A", "B", "C", "D"} << QByteArray("A, B, C and D");
}

void TestGameWatch::namesAsALineSaysThem()
{
    QFETCH(QList<QByteArray>, names);
    QFETCH(QByteArray, line);
    QCOMPARE(joinedNames(names), line);
}

QTEST_GUILESS_MAIN(TestGameWatch)
#include "tst_gamewatch.moc"
