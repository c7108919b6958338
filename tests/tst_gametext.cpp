// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message text as the game shows it: typed text in, the exact bytes of the
// say command's text out, in the game's code page (one byte a character,
// Latin-1's printable characters as themselves, "§" as the formatting byte),
// with look-alikes for what the game cannot show and the server's length
// limit. Each row goes to the practice console too, which reports the bytes it
// received.

#include "ConsoleTestSupport.h"
#include "PracticeConsole.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "console/RconWire.h"
#include "text/GameCodePage.h"
#include "text/LookAlikes.h"

#include <QTest>
#include <algorithm>
#include <memory>

using namespace ConsoleTest;

// Typed text is checked along two paths: RconWire is called directly for the exact bytes and
// flags, and a logged-in connection says the same text to a practice console, whose received bytes
// must match. One console and one login, made in initTestCase, serve every row, so says pile up
// across rows and each row counts from where it began. The remaining tests need no network: they
// sweep GameCodePage and the look-alike table for bytes outside the game's range, and check that
// the length limit falls between characters.
class TestGameText final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textToWireBytes_data();
    void textToWireBytes();
    void noCharacterBecomesAStrayByte();
    void lookAlikesAreBytesTheGameShows();
    void cutKeepsWholeCharacters_data();
    void cutKeepsWholeCharacters();

private:
    // Declared before the connection, so even without cleanupTestCase the members' reverse
    // destruction order ends the connection first.
    std::unique_ptr<PracticeConsole> m_server;
    std::unique_ptr<RconConnection> m_console;
    TMD5 m_md5;
};

namespace {

// The bytes as a test failure shows them best.
QByteArray hex(const QByteArray& bytes)
{
    // The separator keeps bytes apart: "Caf\xE9" shows as "43 61 66 e9", so a mismatch can be read
    // where raw Latin-1 bytes might not print.
    return bytes.toHex(' ');
}

// Blank to 0x7E and 0xA0 to 0xFF pass; control bytes, 0x7F and 0x80-0x9F are stray.
bool isStrayByte(char byte)
{
    // Where char is signed, 0xFC would compare as -4 and count as below 0x20, so the umlauts would
    // fail without this cast.
    const auto code = static_cast<unsigned char>(byte);
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

} // namespace

// The server must be listening before the connection is prepared against it. A failed check here
// makes Qt Test skip all the test functions, so the rows can rely on a finished login.
void TestGameText::initTestCase()
{
    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start({QStringLiteral("--hex-says")}));
    m_console = std::make_unique<RconConnection>();
    prepare(*m_console, *m_server);
    m_console->openAndLogIn(QString(), m_md5);
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok")));
}

// The connection goes first, while the console it talks to still exists.
void TestGameText::cleanupTestCase()
{
    m_console.reset();
    m_server.reset();
}

// Expected bytes are split into adjacent literals wherever a hex digit follows an escape: in
// "\xDF" "e", joining the two would make the compiler read one escape \xDFe.
void TestGameText::textToWireBytes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent"); // between "Server: " and the closing quote
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("cut");

    // The defaults suit a row whose text needs look-alikes and fits. Text that goes out as typed
    // passes false for replaced.
    const auto row = [](const char* name, const QString& typed, const QByteArray& sent,
                        bool replaced = true, bool cut = false) {
        QTest::newRow(name) << typed << sent << replaced << cut;
    };
    row("ASCII", QStringLiteral("Welcome to the server!"), "Welcome to the server!", false);
    row("empty", QString(), "", false);
    row("German umlauts and sharp s", QStringLiteral("Grüße an alle! ÄÖÜ"),
        "Gr\xFC\xDF"
        "e an alle! \xC4\xD6\xDC",
        false);
    row("French", QStringLiteral("Café crème, ça va? Où?"),
        "Caf\xE9 cr\xE8me, \xE7"
        "a va? O\xF9?",
        false);
    row("Scandinavian", QStringLiteral("Smørrebrød på Åland"),
        "Sm\xF8rrebr\xF8"
        "d p\xE5 \xC5land",
        false);
    row("formatting byte", QStringLiteral("§C1001Welcome §3back"),
        "\xA7"
        "C1001Welcome \xA7"
        "3back",
        false);
    // One text shows both cases: é has a byte of its own, 0xE9, while the euro sign becomes three
    // letters, which alone sets replaced.
    row("euro sign", QStringLiteral("Café € 5"), "Caf\xE9 EUR 5");
    row("typographic quotes and dashes", QStringLiteral("„Hallo“ ‚x‘ “y” it’s – ok — so…"),
        "\"Hallo\" 'x' \"y\" it's - ok - so...");
    row("Windows-1252 extras", QStringLiteral("Œuvre™ ‰ † • ‹x›"), "OEuvreTM %o + \xB7 <x>");
    // Replacement is decided per character: ó and Ó are in Latin-1 and stay, while ż, ł and ź lose
    // their marks.
    row("Polish", QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ"),
        "Zaz\xF3lc gesla jazn L\xD3"
        "DZ");
    row("Czech", QStringLiteral("Příliš žluťoučký kůň"),
        "Pr\xEDlis zlutou"
        "ck\xFD kun");
    row("Hungarian", QStringLiteral("Árvíztűrő tükörfúrógép"),
        "\xC1rv\xEDzturo t\xFCk\xF6rf\xFAr\xF3g\xE9p");
    // One letter may grow to several bytes: Щ gives four, "Shch", and that growth counts against
    // the length limit.
    row("Russian", QStringLiteral("Привет, мир! Щука, Ёжик, Юля"),
        "Privet, mir! Shchuka, Yozhik, Yulya");
    row("Ukrainian", QStringLiteral("Їжак, ґанок, Європа"), "Yizhak, ganok, Yevropa");
    row("Greek", QStringLiteral("Γειά σου κόσμε, Θεσσαλονίκη"), "Geia soy kosme, Thessaloniki");
    // The skin tone modifier is a character of its own, so the second thumb yields two question
    // marks.
    row("emoji", QStringLiteral("GG 👍 👍🏽"), "GG ? ??");
    // The variation selector adds no byte; otherwise a question mark would follow the heart.
    row("emoji heart with its variation selector", QStringLiteral("we ❤️ you"), "we <3 you");
    row("CJK", QStringLiteral("日本語"), "???");
    // The e and the accent are joined into é before the lookup, so this counts as unchanged text
    // and replaced stays false.
    row("combining accent composed first", QStringLiteral("Cafe\u0301"), "Caf\xE9", false);
    // None of the 41 marks leaves a byte or a question mark, so stacked accents can't use up the
    // line.
    row("combining accents on a letter without a composed form",
        QStringLiteral("q\u0308 Z") + QString(40, QChar(0x0301)) + QStringLiteral("algo"),
        "q Zalgo");
    row("ligature and full-width letters", QStringLiteral("ﬁnal ＧＧ"), "final GG");
    row("zero-width characters", QStringLiteral("a\u200Bb\u200Dc\uFEFF"), "abc");
    // Both are invisible on most screens, yet 0xA0 and 0xAD lie in the range that passes as
    // itself.
    row("no-break space and soft hyphen", QStringLiteral("a\u00A0b\u00ADc"),
        "a\xA0"
        "b\xAD"
        "c",
        false);
    // Tab, escape, U+0085 and U+2028 each become one blank, hence the two before z. The "[0m"
    // after the escape is ordinary text and stays.
    row("control characters become blanks", QStringLiteral("a\tb\x1B[0m\u0085\u2028z"),
        "a b [0m  z");
    row("C1 characters never go out as 0x80-0x9F", QStringLiteral("\u0080\u0081\u009F"), "   ");
    row("quotes and backslashes as typed", QStringLiteral("say \"hi\" C:\\x"), "say \"hi\" C:\\x",
        false);
    // The two flags are independent: this row is cut without a replacement, the next has both. 235
    // bytes is the room left after the 8 of "Server: ".
    row("300 characters", QString(300, u'x'), QByteArray(235, 'x'), false, true);
    // 78 times EUR is 234 bytes. A 79th would need 237, so one byte of room stays unused rather
    // than holding a lone E.
    row("300 characters with look-alikes", QStringLiteral("€").repeated(100),
        QByteArray("EUR").repeated(78), true, true);
}

void TestGameText::textToWireBytes()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(bool, replaced);
    QFETCH(bool, cut);

    const RconWire::SayText text = RconWire::sayText(typed);
    QCOMPARE(hex(text.bytes), hex(sent));
    QCOMPARE(text.replaced, replaced);
    QCOMPARE(text.cut, cut);
    // The text stands between the quotes without any escaping, even when it holds quotes or
    // backslashes itself.
    QCOMPARE(RconWire::sayLine(typed), "exec game.sayall \"Server: " + sent + "\"\n");
    QVERIFY(QByteArray("Server: ").size() + text.bytes.size() <= RconWire::MaxQuotedSayBytes);

    // What the server received, byte for byte.
    const qsizetype before = m_server->sayBytes().size();
    // The console keeps the says of earlier rows. After three of them this waits for a fourth,
    // which makes the last entry this row's own.
    m_console->say(typed);
    QVERIFY(m_server->waitForSays(int(before) + 1));
    QCOMPARE(hex(m_server->sayBytes().constLast()), hex(sent));
}

// The first loop takes in the surrogate range too, as single values. The second steps by 63,
// giving 16,645 samples without walking a million characters. The test stops at the first offender
// and names it.
void TestGameText::noCharacterBecomesAStrayByte()
{
    // Every character of the Basic Multilingual Plane and a sample of the
    // others: never a control byte, never one of 0x80-0x9F, at most a few bytes.
    QList<char32_t> characters;
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        characters += c;
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3F)
        characters += c;
    for (const char32_t c : std::as_const(characters)) {
        const QByteArray bytes = GameCodePage::bytesFor(c);
        if (std::any_of(bytes.begin(), bytes.end(), isStrayByte) || bytes.size() > 18)
            QFAIL(qPrintable(QStringLiteral("U+%1 goes out as %2")
                                 .arg(quint32(c), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(hex(bytes)))));
    }
}

// Starting from 0, the strict comparison rejects duplicates as well as wrong order. Looking each
// entry up again shows that lookAlikeOf finds every row of the table, the first and last included.
void TestGameText::lookAlikesAreBytesTheGameShows()
{
    char32_t previous = 0;
    for (const LookAlike& entry : lookAlikeTable()) {
        QVERIFY2(entry.character > previous, "the table is sorted");
        previous = entry.character;
        // Only characters the game cannot show have a look-alike.
        QVERIFY(entry.character > 0xFF);
        const QByteArray shown(entry.shown);
        QVERIFY(std::none_of(shown.begin(), shown.end(), isStrayByte));
        QCOMPARE(lookAlikeOf(entry.character), entry.shown);
    }
    // No entry gives a null result, both for a letter the game shows itself and for an emoji that
    // ends up as a question mark.
    QVERIFY(!lookAlikeOf(U'A'));
    QVERIFY(!lookAlikeOf(U'\U0001F44D'));
}

void TestGameText::cutKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");

    // With 235 bytes of room, 233 letters leave two, too few for EUR, so the whole look-alike is
    // dropped. The next row's 232 leave exactly three, and the "!" after it is lost.
    const QString fill(233, u'x');
    QTest::newRow("a look-alike that does not fit whole")
        << fill + QStringLiteral("€") << QByteArray(233, 'x');
    QTest::newRow("a look-alike that just fits")
        << QString(232, u'x') + QStringLiteral("€!") << QByteArray(232, 'x') + "EUR";
    // The first emoji takes byte 235 as one question mark, not one for each UTF-16 unit; the
    // second no longer fits.
    QTest::newRow("emoji, two UTF-16 units, at the limit")
        << QString(234, u'x') + QStringLiteral("👍👍") << QByteArray(234, 'x') + "?";
    // The text is far over the limit in characters but not in bytes, and the marks must not push
    // out the last letter.
    QTest::newRow("combining accents after the last letter")
        << QString(235, u'x') + QString(600, QChar(0x0301)) << QByteArray(235, 'x');
}

void TestGameText::cutKeepsWholeCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QCOMPARE(hex(RconWire::sayText(typed).bytes), hex(sent));
}

// The guiless main still makes a QCoreApplication, whose event loop the connection can use without
// a display.
QTEST_GUILESS_MAIN(TestGameText)
#include "tst_gametext.moc"
