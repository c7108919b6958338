// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Placeholders in message lines and the server answers that fill them, as pure
// text rules: what a line holds, which queries it needs, how each answer reads.

#include "text/LinePlaceholders.h"
#include "text/ServerAnswers.h"
#include "text/ServerValue.h"

#include <QTest>
#include <algorithm>

namespace {

// A part either carries a placeholder or is plain text, so one part with a value is enough. For an
// empty list any_of() gives false: a line without parts has no placeholders.
bool hasPlaceholders(const QList<LinePart>& parts)
{
    return std::any_of(parts.begin(), parts.end(),
                       [](const LinePart& part) { return part.placeholder.has_value(); });
}

// Each placeholder filled with its name in capitals, so the tests see where.
QString filledWithNames(const QString& line)
{
    // Goes through the same parse and fill that message lines take; the callback stands in for the
    // server's answers, so the tests here need neither a connection nor a clock.
    return filledLine(parseLine(line), [](Placeholder placeholder) {
        const QString token = placeholderToken(placeholder);
        // The token comes with its braces: "{map}" has 5 characters, mid(1, 3) leaves "map", and
        // the result is "<MAP>". The angle brackets tell a filled placeholder from braces that
        // stayed as text.
        return QStringLiteral("<%1>").arg(token.mid(1, token.size() - 2).toUpper());
    });
}

// Keeps order and repeats as they are, so comparing the result also shows a query asked twice or
// in another order.
QStringList commandsOf(const QList<ServerQuery>& queries)
{
    QStringList commands;
    for (const ServerQuery query : queries)
        commands += QString::fromLatin1(queryCommand(query));
    return commands;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot named like a test with
// _data at the end is not a test itself: it builds the table, and the test then runs once for each
// row. The rows of the parsing tests hold raw answer bytes, whether they can be read, and the
// value expected if so; an answer that can't be read must give an empty optional, not a default
// value.
class TestPlaceholders final : public QObject
{
    Q_OBJECT
private slots:
    void linesAreFilled_data();
    void linesAreFilled();
    void onlyKnownNamesArePlaceholders();
    void queriesAreThoseTheLineNeeds_data();
    void queriesAreThoseTheLineNeeds();
    void serverNames_data();
    void serverNames();
    void mapLists_data();
    void mapLists();
    void mapIndexes_data();
    void mapIndexes();
    void playerCounts_data();
    void playerCounts();
    void counts_data();
    void counts();
    void mapNamesAsPlayersReadThem_data();
    void mapNamesAsPlayersReadThem();
    void serverValuesAreSayable_data();
    void serverValuesAreSayable();
};

void TestPlaceholders::linesAreFilled_data()
{
    // QFETCH finds a column by this name and checks its type, so the name and type here must agree
    // with those in the test below.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("filled");

    QTest::newRow("no placeholder") << "Welcome, have fun"
                                    << "Welcome, have fun";
    QTest::newRow("every name") << "{server} {map} {nextmap} {players} {maxplayers} {time} {date}"
                                << "<SERVER> <MAP> <NEXTMAP> <PLAYERS> <MAXPLAYERS> <TIME> <DATE>";
    // The filled text is the same however the name was typed, so this row shows that the lookup
    // ignores case.
    QTest::newRow("case does not matter") << "Now {MAP}, next {NextMap}"
                                          << "Now <MAP>, next <NEXTMAP>";
    QTest::newRow("side by side") << "{players}/{maxplayers}"
                                  << "<PLAYERS>/<MAXPLAYERS>";
    QTest::newRow("twice") << "{map} and {map}"
                           << "<MAP> and <MAP>";
    // A doubled brace stands for one brace of text: "{{" gives "{", "map" stays a word, and "}}"
    // gives "}".
    QTest::newRow("escaped braces") << "{{map}} is {map}"
                                    << "{map} is <MAP>";
    QTest::newRow("escaped open brace") << "a {{ b"
                                        << "a { b";
    QTest::newRow("escaped close brace") << "a }} b"
                                         << "a } b";
    // Read from the left: the first two braces make a literal "{", the third opens {map}, and of
    // the three closing braces the first ends the name and the other two make "}".
    QTest::newRow("three open braces") << "{{{map}}}"
                                       << "{<MAP>}";
    // The whole name has to match: {mapname} begins with a known name and still stays text, as
    // does a pair of braces with nothing between them.
    QTest::newRow("unknown name as typed") << "{foo} {mapname} {}"
                                           << "{foo} {mapname} {}";
    QTest::newRow("blanks inside as typed") << "{ map }"
                                            << "{ map }";
    QTest::newRow("lone open brace") << "smile {"
                                     << "smile {";
    QTest::newRow("lone close brace") << "smile }"
                                      << "smile }";
    // The escape wins over the name: "{{" becomes "{" first, which leaves "map}" with a lone
    // closing brace that stays as typed.
    QTest::newRow("open brace before a name") << "{{map}"
                                              << "{map}";
    // An opening brace that leads to no known name is kept as text and must not swallow the real
    // placeholder after it.
    QTest::newRow("unclosed, then a name") << "{map {map}"
                                           << "{map <MAP>";
    QTest::newRow("colour codes kept") << "§C1001{server}"
                                       << "§C1001<SERVER>";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlaceholders::linesAreFilled()
{
    QFETCH(QString, line);
    QFETCH(QString, filled);
    QCOMPARE(filledWithNames(line), filled);
}

void TestPlaceholders::onlyKnownNamesArePlaceholders()
{
    QVERIFY(!hasPlaceholders(parseLine(QStringLiteral("{foo} {{map}} {"))));
    QVERIFY(hasPlaceholders(parseLine(QStringLiteral("x {Time} y"))));
    // Mixes escapes, a placeholder and trailing text, to check the parts themselves and not just
    // the filled line.
    const QList<LinePart> parts = parseLine(QStringLiteral("a {{b}} {date}!"));
    // A wrong count ends the test here, before at() would be asked for a part that isn't there.
    QCOMPARE(parts.size(), 3);
    // Escaped braces are already resolved and joined with the text around them in a single part.
    // The extra parentheses keep the commas inside the braces from being taken as macro arguments.
    QCOMPARE(parts.at(0), (LinePart{QStringLiteral("a {b} "), std::nullopt}));
    QCOMPARE(parts.at(1), (LinePart{QString(), Placeholder::Date}));
    QCOMPARE(parts.at(2), (LinePart{QStringLiteral("!"), std::nullopt}));
}

void TestPlaceholders::queriesAreThoseTheLineNeeds_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("none") << "Hello {foo}" << QStringList{};
    // Time and date need nothing from the server.
    QTest::newRow("clock only") << "{time} {date}" << QStringList{};
    QTest::newRow("server") << "{server}" << QStringList{"sv.serverName"};
    // The server gives the current map as an index, so the list is needed as well to turn it into
    // a name.
    QTest::newRow("map") << "{map}" << QStringList{"maplist.list", "maplist.currentMap"};
    QTest::newRow("next map") << "{nextmap}" << QStringList{"maplist.list", "admin.nextLevel"};
    // The list serves both placeholders and is asked for once, ahead of the two indexes.
    QTest::newRow("both maps share the list")
        << "Now {map}, next {nextmap}"
        << QStringList{"maplist.list", "maplist.currentMap", "admin.nextLevel"};
    // Repeating a placeholder adds no second query.
    QTest::newRow("players, twice")
        << "{players} {players}/{maxplayers}" << QStringList{"admin.listPlayers", "sv.maxPlayers"};
    QTest::newRow("escaped name asks nothing") << "{{server}}" << QStringList{};
}

void TestPlaceholders::queriesAreThoseTheLineNeeds()
{
    QFETCH(QString, line);
    QFETCH(QStringList, commands);
    QCOMPARE(commandsOf(queriesForLine(parseLine(line))), commands);
}

void TestPlaceholders::serverNames_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("plain") << QByteArray("My Server\n") << true << QByteArray("My Server");
    // Blanks and line ends go from both ends; the blank inside the name stays.
    QTest::newRow("blanks around")
        << QByteArray("  =ABC= Ranked  \r\n") << true << QByteArray("=ABC= Ranked");
    // The literal is split after \xa7 because a hex escape takes as many hex digits as follow, and
    // "C1001" consists of nothing else. In "J\xe4ger" the "g" ends the escape by itself.
    QTest::newRow("code page bytes") << QByteArray("J\xe4ger \xa7"
                                                   "C1001")
                                     << true
                                     << QByteArray("J\xe4ger \xa7"
                                                   "C1001");
    // Nothing left after trimming counts as no answer, not as an empty name.
    QTest::newRow("empty") << QByteArray("\n") << false << QByteArray();
    QTest::newRow("two lines") << QByteArray("one\ntwo\n") << false << QByteArray();
    QTest::newRow("rcon error") << QByteArray("rcon: unknown command\n") << false << QByteArray();
    QTest::newRow("engine error") << QByteArray("Error: no such object") << false << QByteArray();
    QTest::newRow("unknown") << QByteArray("Unknown object or method!") << false << QByteArray();
    QTest::newRow("unknown command")
        << QByteArray("unknown command: sv.serverName") << false << QByteArray();
    // Beginning with "Unknown" must not be enough to take an answer for an error; a server may
    // well be called this.
    QTest::newRow("a name, not an error")
        << QByteArray("Unknown Soldiers\n") << true << QByteArray("Unknown Soldiers");
    QTest::newRow("a name with error in it")
        << QByteArray("Errors Welcome") << true << QByteArray("Errors Welcome");
}

void TestPlaceholders::serverNames()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, valid);
    QFETCH(QByteArray, name);
    // The name is read as bytes; turning them into text is left to a later step, so bytes beyond
    // ASCII must come through unchanged.
    const std::optional<QByteArray> read = ServerAnswers::serverName(answer);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, name);
}

void TestPlaceholders::mapLists_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("maps"); // by index from 0

    // Of each line the index and the quoted name are kept; the game mode and size after it are not
    // part of the result.
    QTest::newRow("engine's form")
        << QByteArray("0: \"dalian_plant\" gpm_cq 64\n1: \"strike_at_karkand\" gpm_cq 32\n") << true
        << QStringList{"dalian_plant", "strike_at_karkand"};
    // Blanks before the index and after the colon may vary, empty lines are skipped, and a blank
    // inside the quotes belongs to the name.
    QTest::newRow("blanks vary, CR LF")
        << QByteArray("  0:\"a\" gpm_cq 16\r\n\r\n1:   \"b c\"  gpm_ti 64  \r\n") << true
        << QStringList{"a", "b c"};
    QTest::newRow("first pair of quotes")
        << QByteArray("0: \"x\" \"y\" 64\n") << true << QStringList{"x"};
    // An empty rotation is a valid answer with no maps, unlike text that can't be read.
    QTest::newRow("empty rotation") << QByteArray("") << true << QStringList{};
    QTest::newRow("error text") << QByteArray("rcon: unknown command\n") << false << QStringList{};
    QTest::newRow("no quotes") << QByteArray("0: dalian_plant gpm_cq 64\n") << false
                               << QStringList{};
    QTest::newRow("unclosed quote")
        << QByteArray("0: \"dalian_plant gpm_cq 64\n") << false << QStringList{};
    QTest::newRow("word for index")
        << QByteArray("zero: \"a\" gpm_cq 64\n") << false << QStringList{};
    QTest::newRow("text before the quote")
        << QByteArray("0: map \"a\" gpm_cq 64\n") << false << QStringList{};
    QTest::newRow("same index twice")
        << QByteArray("0: \"a\" m 1\n0: \"b\" m 1\n") << false << QStringList{};
    // One bad line makes the whole answer invalid, so a partly read list is not passed on as if it
    // were complete.
    QTest::newRow("one good, one bad")
        << QByteArray("0: \"a\" m 1\nerror\n") << false << QStringList{};
}

void TestPlaceholders::mapLists()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, valid);
    QFETCH(QStringList, maps);
    const auto read = ServerAnswers::mapList(answer);
    QCOMPARE(read.has_value(), valid);
    if (!valid)
        return;
    // The loop below looks up the expected indexes alone; comparing the sizes first catches
    // entries beyond them.
    QCOMPARE(read->size(), maps.size());
    for (qsizetype i = 0; i < maps.size(); ++i)
        QCOMPARE(QString::fromLatin1(read->value(qint32(i))), maps.at(i));
}

void TestPlaceholders::mapIndexes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("index");

    QTest::newRow("zero") << QByteArray("0\n") << true << 0;
    QTest::newRow("blanks") << QByteArray("  12 \r\n") << true << 12;
    // Minus one is a value the server can give for "no map", so failure is told by the empty
    // optional and not by a special number.
    QTest::newRow("none") << QByteArray("-1") << true << -1;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("word") << QByteArray("three") << false << 0;
    QTest::newRow("number and text") << QByteArray("3 maps") << false << 0;
    QTest::newRow("hex") << QByteArray("0x3") << false << 0;
    // This is 2 to the power of 32. Cut to 32 bits it would become 0, which looks like a real
    // index, so it has to be refused.
    QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << false << 0;
    QTest::newRow("error") << QByteArray("rcon: unknown command") << false << 0;
    QTest::newRow("two lines") << QByteArray("1\n2\n") << false << 0;
}

void TestPlaceholders::mapIndexes()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, valid);
    QFETCH(int, index);
    const std::optional<qint32> read = ServerAnswers::mapIndex(answer);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, index);
}

void TestPlaceholders::playerCounts_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("players");

    // A player takes two lines in the answer, the one with the name and this one, and must still
    // be counted once.
    const QByteArray hash = "CD-key hash: 0123456789abcdef0123456789abcdef\n";
    // An empty answer means that nobody is on, which differs from an answer that can't be read.
    QTest::newRow("nobody") << QByteArray() << true << 0;
    QTest::newRow("blank answer") << QByteArray(" \n") << true << 0;
    QTest::newRow("one") << QByteArray("Id:  0 - Ann is remote ip: 10.0.0.1:5000\n" + hash) << true
                         << 1;
    // The ids are 0 and 12 but the count is 2: entries are counted, not derived from the highest
    // id.
    QTest::newRow("names with blanks, blanks vary")
        << QByteArray("Id: 0 - Bo Bo is remote ip: 1.2.3.4:1\n" + hash +
                      "Id:   12 - [ABC] x y is remote ip: 1.2.3.5:2\n" + hash)
        << true << 2;
    QTest::newRow("error text") << QByteArray("rcon: unknown command\n") << false << 0;
    // A line that belongs to no player entry makes the answer invalid, even after a good one.
    QTest::newRow("other text") << QByteArray("Id:  0 - Ann is remote ip: 1.2.3.4:1\nbye\n")
                                << false << 0;
}

void TestPlaceholders::playerCounts()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, valid);
    QFETCH(int, players);
    const std::optional<int> read = ServerAnswers::playerCount(answer);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, players);
}

void TestPlaceholders::counts_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("64") << QByteArray("64\n") << true << 64;
    QTest::newRow("zero") << QByteArray("0") << true << 0;
    // Unlike a map index, a count can't be below zero, so the same bytes that mapIndex() takes are
    // refused here.
    QTest::newRow("negative") << QByteArray("-1") << false << 0;
    QTest::newRow("word") << QByteArray("sixty-four") << false << 0;
    QTest::newRow("error") << QByteArray("error: no") << false << 0;
}

void TestPlaceholders::counts()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<int> read = ServerAnswers::count(answer);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

void TestPlaceholders::mapNamesAsPlayersReadThem_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("karkand") << QByteArray("strike_at_karkand") << QByteArray("Strike At Karkand");
    QTest::newRow("one word") << QByteArray("mashtuur") << QByteArray("Mashtuur");
    QTest::newRow("digits") << QByteArray("wake_island_2007") << QByteArray("Wake Island 2007");
    // A word's first letter is raised and the rest is left alone, so the inner capital of "FuShe"
    // survives.
    QTest::newRow("capitals kept") << QByteArray("FuShe_pass") << QByteArray("FuShe Pass");
    // Underscores are replaced one for one; two of them give two blanks.
    QTest::newRow("doubled underscore") << QByteArray("a__b") << QByteArray("A  B");
    // Lower-case Latin-1 letters lie 0x20 above their capitals: \xe9 becomes \xc9 and \xe0 becomes
    // \xc0. The second \xe9 is not at the start of a word and stays.
    QTest::newRow("Latin-1 letter")
        << QByteArray("\xe9t\xe9_\xe0_x") << QByteArray("\xc9t\xe9 \xc0 X");
    // 0xf7 lies among the lower-case letters but is no letter; taking 0x20 off would turn it into
    // the multiplication sign 0xd7.
    QTest::newRow("division sign stays") << QByteArray("\xf7x") << QByteArray("\xf7x");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestPlaceholders::mapNamesAsPlayersReadThem()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QCOMPARE(ServerAnswers::mapDisplayName(name), shown);
}

void TestPlaceholders::serverValuesAreSayable_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("sayable");
    QTest::newRow("plain") << "=ABC= Karkand 24/7"
                           << "=ABC= Karkand 24/7";
    // A say puts its text between double quotes, where a quote in the value would end the text
    // early and a semicolon could begin another command. Both are replaced by harmless
    // look-alikes, one character for one.
    QTest::newRow("closing quote and a command")
        << "Evil\" ; admin.kickPlayer 0 ; game.sayall \"pwned!"
        << "Evil' , admin.kickPlayer 0 , game.sayall 'pwned!";
    // A backslash at the end would stand right before the say's closing quote, so it becomes a
    // slash.
    QTest::newRow("trailing backslash") << "Now X\\"
                                        << "Now X/";
    QTest::newRow("escaped quote") << "a\\\"b"
                                   << "a/'b";
    // Tab, line feed, carriage return, escape, U+0085 and U+2028 turn into one blank each; the
    // "[0m" after the escape is ordinary text and stays.
    QTest::newRow("control bytes and line breaks")
        << QStringLiteral("a\tb\nc\rd\x1b[0m\u0085e\u2028f") << "a b c d [0m e f";
    QTest::newRow("letters beyond ASCII stay") << "Jäger §C1001"
                                               << "Jäger §C1001";
}

void TestPlaceholders::serverValuesAreSayable()
{
    QFETCH(QString, value);
    QFETCH(QString, sayable);
    QCOMPARE(sayableServerValue(value), sayable);
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlaceholders)
#include "tst_placeholders.moc"
