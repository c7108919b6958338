// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/RconWire.h"

#include <QTest>

using namespace RconWire;

// Test rows hold their values through Qt's meta-type system; this makes the enum known to it, so
// that addColumn<LoginReply> and QFETCH in the loginReply test can store and read it.
Q_DECLARE_METATYPE(RconWire::LoginReply)

class TestWire final : public QObject
{
    Q_OBJECT
private slots:
    void loginLine();
    // Qt Test calls a slot whose name ends in _data before its namesake and then runs the namesake
    // once for each row. QFETCH finds a column by name, so the variable names in a test must match
    // the strings given to addColumn.
    void sayLine_data();
    void sayLine();
    void teamSayLine_data();
    void teamSayLine();
    void seedCut_data();
    void seedCut();
    void greetingCompletion_data();
    void greetingCompletion();
    void loginReply_data();
    void loginReply();
    void nonInteractiveForm_data();
    void nonInteractiveForm();
    void commandAnswer_data();
    void commandAnswer();
    void answerForLog();
};

// The digest must go into the line unaltered, with one line feed as the end.
void TestWire::loginLine()
{
    const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The qualifier is needed: inside this class a bare loginLine means the test method, which
    // hides the function in the namespace. The same goes for sayLine in its test.
    QCOMPARE(RconWire::loginLine(digest), QByteArray("login 0123456789abcdef0123456789abcdef\n"));
}

// Each row gives the typed text and the exact bytes expected for it, from the command word to the
// closing quote and the line feed.
void TestWire::sayLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << QStringLiteral("Welcome!")
                           << QByteArray("exec game.sayall \"Server: Welcome!\"\n");
    // Empty text still gives a whole command, with just the prefix between the quotes.
    QTest::newRow("empty") << QString() << QByteArray("exec game.sayall \"Server: \"\n");
    // Quotes inside the text are neither escaped nor doubled, so the line holds four quote
    // characters here.
    QTest::newRow("quotes unchanged")
        << QStringLiteral("say \"hi\" now")
        << QByteArray("exec game.sayall \"Server: say \"hi\" now\"\n");
    QTest::newRow("backslashes unchanged")
        << QStringLiteral("C:\\maps\\ \\\"")
        << QByteArray("exec game.sayall \"Server: C:\\maps\\ \\\"\"\n");
    // Blanks at the ends are not trimmed: two from the text follow the prefix's own, which makes
    // three before the x.
    QTest::newRow("leading and trailing blanks")
        << QStringLiteral("  x  ") << QByteArray("exec game.sayall \"Server:   x  \"\n");
    // Control characters show as garbage in the game, or end the command.
    const auto blanked = [](const char* name, const QString& text, const char* sent) {
        // Only the part between the prefix and the closing quote differs from row to row, so the
        // callers give just that part.
        QTest::newRow(name) << text << QByteArray("exec game.sayall \"Server: ") + sent + "\"\n";
    };
    blanked("tab becomes a blank", QStringLiteral("a\tb"), "a b");
    // The length of 3 is needed, as the text would otherwise end at the NUL and the row would test
    // a plain "a".
    blanked("NUL becomes a blank", QString::fromUtf16(u"a\0b", 3), "a b");
    // Only the escape character itself is replaced. The printable rest of the sequence stays as
    // ordinary text.
    blanked("escape sequence", QStringLiteral("\x1b[31mred"), " [31mred");
    // Eight control characters give eight blanks: a run is not merged into one. Among them is
    // 0x02, the byte that nonInteractive puts in front of a line.
    blanked("every C0 character", QStringLiteral("\x01\x02\x07\x08\x0b\x0c\x1a\x1f"), "        ");
    blanked("DEL", QStringLiteral("a\x7f"), "a ");
    // These three lie above ASCII, at U+0080 to U+009F, and are blanked one for one as well; the
    // "1m" after the second is ordinary text and stays.
    blanked("C1: next line and CSI", QStringLiteral("a\u0085b\u009b1m\u0080"), "a b 1m ");
    // This character and the next are not control characters by code, but they break lines in
    // Unicode text, so they need rows of their own.
    blanked("line separator (Shift+Enter)", QStringLiteral("one\u2028two"), "one two");
    blanked("paragraph separator", QStringLiteral("one\u2029two"), "one two");
    // The game's code page, one byte a character (more in tst_gametext).
    QTest::newRow("no-break space kept, euro sign as a look-alike")
        << QStringLiteral("a\u00a0b \u20ac ~")
        << QByteArray("exec game.sayall \"Server: a\xA0"
                      "b EUR ~\"\n");
    // A line feed would end the command and run the rest as a command of its own.
    QTest::newRow("line feed becomes a blank")
        << QStringLiteral("one\nexec admin.kick x")
        << QByteArray("exec game.sayall \"Server: one exec admin.kick x\"\n");
    // CR and LF are replaced separately, hence two blanks between the words.
    QTest::newRow("carriage return becomes a blank")
        << QStringLiteral("one\r\ntwo") << QByteArray("exec game.sayall \"Server: one  two\"\n");
    // The expected literal is split before the "e" because a hex escape takes in every hex digit
    // that follows: \xDFe would be read as one escape.
    QTest::newRow("game's code page") << QStringLiteral("Gr\u00fc\u00dfe")
                                      << QByteArray("exec game.sayall \"Server: Gr\xFC\xDF"
                                                    "e\"\n");
    // The limit covers the text without the prefix: of 300 characters 235 are kept, and the
    // closing quote and line feed still follow, so the cut never leaves the command open.
    QTest::newRow("cut to the server's limit")
        << QString(300, u'x')
        << QByteArray("exec game.sayall \"Server: ") + QByteArray(235, 'x') + "\"\n";
}

// Beside the exact bytes, this checks what must hold for every row whatever its text: the fixed
// prefix, and a single line feed, so that one say is one command.
void TestWire::sayLine()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, line);

    const QByteArray actual = RconWire::sayLine(text);
    QCOMPARE(actual, line);
    QVERIFY(actual.startsWith("exec game.sayall \"Server: "));
    // Pins the length of the prefix itself: 18 bytes up to and including the opening quote, then 8
    // for "Server: ".
    QCOMPARE(QByteArray("exec game.sayall \"Server: ").size(), 26);
    QCOMPARE(actual.count('\n'), 1);
    QVERIFY(!actual.contains('\r'));
}

// Only what the team form could change is repeated here; the replacement of characters is covered
// by the rows for sayLine.
void TestWire::teamSayLine_data()
{
    QTest::addColumn<int>("team");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("team 1") << 1 << QStringLiteral("Attack!")
                            << QByteArray("exec game.sayTeam 1 \"Server: Attack!\"\n");
    QTest::newRow("team 2") << 2 << QStringLiteral("Hold the bridge!")
                            << QByteArray("exec game.sayTeam 2 \"Server: Hold the bridge!\"\n");
    // The team command's prefix is 29 bytes against 26, yet the text is still cut at 235: the
    // limit applies to the text, not to the whole line.
    QTest::newRow("the same cut as a say to all")
        << 2 << QString(300, u'x')
        << QByteArray("exec game.sayTeam 2 \"Server: ") + QByteArray(235, 'x') + "\"\n";
    QTest::newRow("line breaks as blanks")
        << 1 << QStringLiteral("a\nexec admin.kick x")
        << QByteArray("exec game.sayTeam 1 \"Server: a exec admin.kick x\"\n");
}

// Takes the two-step way: sayText prepares the bytes and keeps the team, then sayLine builds the
// command from that result.
void TestWire::teamSayLine()
{
    QFETCH(int, team);
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    const RconWire::SayText say = RconWire::sayText(text, team);
    QCOMPARE(say.team, team);
    QCOMPARE(RconWire::sayLine(say), line);
    // The quoted part and its limit are those of a say to all.
    QCOMPARE(say.bytes, RconWire::sayText(text).bytes);
    // The marker byte goes in front of a team line just as it does for a say to all.
    QCOMPARE(RconWire::nonInteractive(RconWire::sayLine(say)), '\x02' + line);
}

// The seed is cut by position: up to 16 bytes from offset 17, the length of "### Digest seed: ". A
// full line is therefore 17 + 16 = 33 bytes.
void TestWire::seedCut_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("seed");

    QTest::newRow("33 characters")
        << QByteArray("### Digest seed: AbCdEfGhIjKlMnOp") << QByteArray("AbCdEfGhIjKlMnOp");
    // What follows the sixteenth byte of the seed is dropped, here "QrSt".
    QTest::newRow("longer than 33")
        << QByteArray("### Digest seed: AbCdEfGhIjKlMnOpQrSt") << QByteArray("AbCdEfGhIjKlMnOp");
    // A line that ends early gives what there is: 20 - 17 = 3 bytes.
    QTest::newRow("20 characters") << QByteArray("### Digest seed: xyz") << QByteArray("xyz");
    QTest::newRow("18 characters") << QByteArray("### Digest seed: x") << QByteArray("x");
    // From here down to the empty line nothing lies beyond offset 17, and the result must be empty
    // rather than a read past the end.
    QTest::newRow("17 characters") << QByteArray("### Digest seed: ") << QByteArray();
    QTest::newRow("shorter") << QByteArray("###") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // The prefix is not checked: it is the position that counts.
    QTest::newRow("other prefix") << QByteArray("01234567890123456SEEDSEEDSEEDSEED")
                                  << QByteArray("SEEDSEEDSEEDSEED");
}

void TestWire::seedCut()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, seed);
    QCOMPARE(RconWire::seedFromLine(line), seed);
}

// The greeting may arrive in pieces cut anywhere. The seed line counts as complete once its line
// feed is in, whichever chunk brings it.
void TestWire::greetingCompletion_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("completeAfter"); // chunk index that completes the seed line; -1 never
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QByteArray>("rest"); // bytes after the seed line

    const QByteArray banner = "### Battlefield 2 practice console.\n";
    const QByteArray seedLine = "### Digest seed: AbCdEfGhIjKlMnOp\n";
    const QByteArray seed = "AbCdEfGhIjKlMnOp";

    QTest::newRow("one chunk") << QList<QByteArray>{banner + seedLine + "\n"} << 0 << seed
                               << QByteArray("\n");
    QTest::newRow("two chunks") << QList<QByteArray>{banner, seedLine + "\n"} << 1 << seed
                                << QByteArray("\n");
    // The rest is empty although a line feed follows, because the test stops at chunk 1, before
    // that last chunk is added.
    QTest::newRow("three chunks") << QList<QByteArray>{banner, seedLine, "\n"} << 1 << seed
                                  << QByteArray();
    // The seed is spread over chunks 0 and 1 and is whole after the latter, but only the line feed
    // in chunk 2 completes the line.
    QTest::newRow("seed line split")
        << QList<QByteArray>{banner + "### Digest seed: AbCd", "EfGhIjKlMnOp", "\n"} << 2 << seed
        << QByteArray();
    QTest::newRow("banner split") << QList<QByteArray>{"### Battle", "field\n" + seedLine} << 1
                                  << seed << QByteArray();
    // Bytes behind the seed line must not be lost: they already hold the login reply.
    QTest::newRow("login reply in the same chunk")
        << QList<QByteArray>{banner + seedLine + "\nAuthentication successful, rcon ready.\n"} << 0
        << seed << QByteArray("\nAuthentication successful, rcon ready.\n");
    QTest::newRow("banner only") << QList<QByteArray>{banner} << -1 << QByteArray() << QByteArray();
    // A thousand bytes without a line feed contain no complete line, so nothing may be found
    // however much arrives.
    QTest::newRow("no line feed at all")
        << QList<QByteArray>{QByteArray(500, 'x'), QByteArray(500, 'y')} << -1 << QByteArray()
        << QByteArray();
    QTest::newRow("short seed line") << QList<QByteArray>{banner, "### Digest seed: abc\n"} << 1
                                     << QByteArray("abc") << QByteArray();

    QList<QByteArray> bytewise;
    const QByteArray greeting = banner + seedLine + "\n";
    for (const char byte : greeting)
        bytewise += QByteArray(1, byte);
    QTest::newRow("one byte at a time")
        << bytewise << int(banner.size() + seedLine.size() - 1) << seed << QByteArray();
}

// Feeds the chunks into one growing buffer and searches the whole of it after each, so
// findSeedLine is tested without any memory between calls.
void TestWire::greetingCompletion()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, completeAfter);
    QFETCH(QByteArray, seed);
    QFETCH(QByteArray, rest);

    QByteArray received;
    for (int i = 0; i < chunks.size(); ++i) {
        received += chunks[i];
        const auto seedLine = RconWire::findSeedLine(received);
        if (completeAfter < 0 || i < completeAfter) {
            // Finding the line too early would be an error of its own: the seed could be cut
            // short.
            QVERIFY2(!seedLine,
                     qPrintable(QStringLiteral("complete too early at chunk %1").arg(i)));
            continue;
        }
        QVERIFY(seedLine);
        if (i == completeAfter) {
            QCOMPARE(RconWire::seedFromLine(seedLine->line), seed);
            // The end offset lies just past the line feed, so what remains starts with the first
            // byte after the seed line.
            QCOMPARE(received.mid(seedLine->end), rest);
        }
        break;
    }
}

// The reply is judged on the first line that is complete and not empty; until there is one, it is
// Pending.
void TestWire::loginReply_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<LoginReply>("reply");

    QTest::newRow("nothing yet") << QByteArray() << LoginReply::Pending;
    QTest::newRow("greeting's empty line only") << QByteArray("\n") << LoginReply::Pending;
    QTest::newRow("partial") << QByteArray("\nAuthentication succ") << LoginReply::Pending;
    // Even the full phrase does not count before its line feed, since more text could still follow
    // on the same line.
    QTest::newRow("complete phrase, no line feed yet")
        << QByteArray("Authentication successful, rcon ready.") << LoginReply::Pending;
    QTest::newRow("accepted") << QByteArray("Authentication successful, rcon ready.\n")
                              << LoginReply::Accepted;
    // The empty line that ends the greeting may still be in front of the reply and must be
    // skipped, not taken for an unexpected answer.
    QTest::newRow("accepted after the empty line")
        << QByteArray("\nAuthentication successful, rcon ready.\n") << LoginReply::Accepted;
    QTest::newRow("accepted with CR")
        << QByteArray("Authentication successful, rcon ready.\r\n") << LoginReply::Accepted;
    QTest::newRow("refused") << QByteArray("\nAuthentication failed.\n") << LoginReply::Refused;
    QTest::newRow("other line") << QByteArray("\nUnknown command\n") << LoginReply::Unexpected;
    // The beginning of the right phrase is not enough for Accepted.
    QTest::newRow("near miss") << QByteArray("Authentication successful\n")
                               << LoginReply::Unexpected;
}

void TestWire::loginReply()
{
    QFETCH(QByteArray, received);
    QFETCH(LoginReply, reply);
    QCOMPARE(RconWire::classifyLoginReply(received), reply);
}

void TestWire::nonInteractiveForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Welcome!");
    QTest::newRow("empty") << QString();
    QTest::newRow("quotes and backslashes") << QStringLiteral("C:\\ \"x\"");
    QTest::newRow("beyond ASCII") << QStringLiteral("Gr\u00fc\u00dfe");
}

void TestWire::nonInteractiveForm()
{
    // 0x02 in front, and the say line after it byte for byte.
    QFETCH(QString, text);
    const QByteArray line = RconWire::sayLine(text);
    // Holds for empty text and for bytes above ASCII too: the marker is added to the finished
    // line, which is not encoded a second time.
    QCOMPARE(RconWire::nonInteractive(line), QByteArray("\x02") + line);
}

// An answer ends with the byte 0x04. State travels as an int, which test rows can hold without a
// meta-type declaration for the enum.
void TestWire::commandAnswer_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("text");

    using State = RconWire::CommandAnswer::State;
    QTest::newRow("nothing yet") << QByteArray() << int(State::Pending) << QByteArray();
    QTest::newRow("empty answer") << QByteArray("\x04") << int(State::Empty) << QByteArray();
    // Blanks and line ends alone count as no answer, so the state is Empty and not Text.
    QTest::newRow("blank lines only")
        << QByteArray(" \r\n\n\x04") << int(State::Empty) << QByteArray();
    QTest::newRow("error text") << QByteArray("unknown command\n\x04") << int(State::Text)
                                << QByteArray("unknown command");
    // The part received so far is not handed out while the answer is Pending.
    QTest::newRow("text still coming")
        << QByteArray("error: not authen") << int(State::Pending) << QByteArray();
    QTest::newRow("bytes after the end are not the answer")
        << QByteArray("\x04stray") << int(State::Empty) << QByteArray();
    // One byte over the limit without an end gives TooLong, and the text is cut to the first
    // MaxAnswerBytes bytes.
    QTest::newRow("too long without an end")
        << QByteArray(RconWire::MaxAnswerBytes + 1, 'x') << int(State::TooLong)
        << QByteArray(RconWire::MaxAnswerBytes, 'x');
    // The end byte takes precedence over the limit: the same length with an end is returned whole,
    // uncut.
    QTest::newRow("long, but ended")
        << QByteArray(RconWire::MaxAnswerBytes + 1, 'y') + '\x04' << int(State::Text)
        << QByteArray(RconWire::MaxAnswerBytes + 1, 'y');
}

void TestWire::commandAnswer()
{
    QFETCH(QByteArray, received);
    QFETCH(int, state);
    QFETCH(QByteArray, text);
    const RconWire::CommandAnswer answer = RconWire::readAnswer(received);
    QCOMPARE(int(answer.state), state);
    QCOMPARE(answer.text, text);
}

void TestWire::answerForLog()
{
    // From the other side of the network: no terminal control reaches the log.
    QCOMPARE(RconWire::answerForLog("unknown command"), QStringLiteral("unknown command"));
    // Control bytes are written out as \x and two lower-case hex digits instead of being blanked
    // as in a say line, so the log still shows what came.
    QCOMPARE(RconWire::answerForLog("a\x1b[2Jb\x07\x7f"), QStringLiteral("a\\x1b[2Jb\\x07\\x7f"));
    // Read in the game's code page, where 0x80-0x9F are control bytes too.
    QCOMPARE(RconWire::answerForLog("Gr\xFC\xDF"
                                    "e \x85\x9b"),
             QStringLiteral("Gr\u00fc\u00dfe \\x85\\x9b"));
    // A long answer is shortened and marked with dots. Only an upper bound is checked, so the
    // exact limit can change without touching this test.
    const QString cut = RconWire::answerForLog(QByteArray(1000, 'z'));
    QVERIFY(cut.size() < 300);
    QVERIFY(cut.endsWith(QStringLiteral("...")));
}

// The guiless main creates a QCoreApplication, so these tests run without a display or a platform
// plugin.
QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
