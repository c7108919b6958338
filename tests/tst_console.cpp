// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The console client against the practice console on loopback: the login in
// every shape a greeting can come in, the bytes of the say commands, and the
// ways a server or network can fail, each of which must end in a VbError
// within its time limit rather than a hang, a crash or a silent loss.

#include "ConsoleTestSupport.h"
#include "PracticeConsole.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "text/VbError.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <optional>

using namespace std::chrono_literals;
using namespace ConsoleTest;

class TestConsole final : public QObject
{
    Q_OBJECT
private slots:
    void logsInWhateverTheGreetingChunking_data();
    void logsInWhateverTheGreetingChunking();
    void logsInByHostName();
    void sayPutsTheTextOnTheWire();
    void teamSayIsConfirmedAsEverySay();
    void refusedLoginFails_data();
    void refusedLoginFails();
    void digestCoversTheSeedAsReceived_data();
    void digestCoversTheSeedAsReceived();
    void refusedLoginNamesAnOddSeed_data();
    void refusedLoginNamesAnOddSeed();
    void openFailsInTime_data();
    void openFailsInTime();
    void closeByServerIsNoticedByTheEventLoop();
    void closeByServerIsNoticedBeforeTheNextSay();
    void logsInAgainAfterServerRestart();
    void closeRightAfterTheLoginFailsTheFirstSay();
    void serverThatStopsReadingMakesSayFail();
    void neverOpenedConnection();
};

// TCP keeps no message boundaries, so the client may find the greeting whole or in pieces of any
// size. The rows vary the number of writes and the gap between them, down to single bytes.
void TestConsole::logsInWhateverTheGreetingChunking_data()
{
    QTest::addColumn<QStringList>("args");

    QTest::newRow("one write") << QStringList{"--greeting-chunks", "1"};
    QTest::newRow("two writes") << QStringList{"--greeting-chunks", "2"};
    QTest::newRow("two writes apart")
        << QStringList{"--greeting-chunks", "2", "--chunk-delay-ms", "60"};
    QTest::newRow("three writes apart") << QStringList{"--greeting-chunks", "3"};
    QTest::newRow("three writes back to back")
        << QStringList{"--greeting-chunks", "3", "--chunk-delay-ms", "0"};
    QTest::newRow("one byte at a time") << QStringList{"--greeting-bytewise-ms", "400"};
}

void TestConsole::logsInWhateverTheGreetingChunking()
{
    QFETCH(QStringList, args);
    const QString password = QStringLiteral("rcon-pw");

    PracticeConsole server;
    QVERIFY(server.start(args, password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);

    QVERIFY(!console.Connected());
    console.openAndLogIn(password, md5);
    QVERIFY(console.Connected());
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));

    // The console checked the login against its own random seed; the digest is MD51's, in lower
    // case.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                 .match(md5.OutputString.toLower())
                 .hasMatch(),
             qPrintable(md5.OutputString));

    console.say(QStringLiteral("hello"));
    QVERIFY(server.waitForSays(1));
    QCOMPARE(server.says(), QStringList{QStringLiteral("hello")});
}

void TestConsole::logsInByHostName()
{
    // "localhost" may stand for ::1 before 127.0.0.1; the server listens only on
    // the latter, so this also shows that every address is tried.
    PracticeConsole server;
    QVERIFY(server.start());
    RconConnection console;
    TMD5 md5;
    console.setTimeouts(roomyTimeouts());
    console.setEndpoint(QStringLiteral("localhost"), server.port());

    console.openAndLogIn(QString(), md5);
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));
}

void TestConsole::sayPutsTheTextOnTheWire()
{
    PracticeConsole server;
    QVERIFY(server.start());
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(QString(), md5);

    // The server shows what it found between "Server: " and the closing quote,
    // so any byte added, lost or escaped on the way shows up here.
    // "Server: " and the text take at most the 243 bytes the server takes.
    const QString longest(235, QLatin1Char('m'));
    const QStringList texts{
        QStringLiteral("Welcome to the server!"),
        QString(),
        QStringLiteral("He said \"no camping\""),
        QStringLiteral("back\\slash \\\" mix"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("Gr\u00fc\u00dfe, \u00e7a va?"),
        longest,
        longest + QStringLiteral("cut off before it goes out"),
    };
    for (const QString& text : texts)
        console.say(text);

    QVERIFY(server.waitForSays(int(texts.size())));
    QStringList expected = texts;
    expected.last() = longest;
    QCOMPARE(server.says(), expected);
    QVERIFY(console.Connected());
}

void TestConsole::teamSayIsConfirmedAsEverySay()
{
    PracticeConsole server;
    QVERIFY(server.start());
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(QString(), md5);
    console.say(RconWire::sayText(QStringLiteral("Hold the bridge!"), 2));
    console.say(RconWire::sayText(QStringLiteral("Attack!"), 1));
    QVERIFY(server.waitForSays(2));
    QCOMPARE(server.says(), (QStringList{"team 2 Hold the bridge!", "team 1 Attack!"}));

    // A team say the server answers with an error is refused, as a say to all is.
    PracticeConsole refusing;
    QVERIFY(refusing.start({"--refuse-says", "unknown command"}));
    RconConnection other;
    prepare(other, refusing);
    other.openAndLogIn(QString(), md5);
    QVERIFY_THROWS_EXCEPTION(RconLineRefused,
                             other.say(RconWire::sayText(QStringLiteral("no"), 1)));
}

// A refusal may or may not come with a close. In the second row only the answer itself can tell
// the client, which then has to close the connection on its own.
void TestConsole::refusedLoginFails_data()
{
    QTest::addColumn<QStringList>("args");

    QTest::newRow("server closes") << QStringList{};
    QTest::newRow("server keeps the connection") << QStringList{"--keep-open-after-failed-login"};
}

void TestConsole::refusedLoginFails()
{
    QFETCH(QStringList, args);
    const QString wrongPassword = QStringLiteral("not-the-password");

    PracticeConsole server;
    QVERIFY(server.start(args, QStringLiteral("the-password")));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);

    QElapsedTimer clock;
    clock.start();
    const auto failure = failureOf([&] { console.openAndLogIn(wrongPassword, md5); });
    QVERIFY(failure);
    QVERIFY2(clock.elapsed() < HangBoundMs, "a refused login must be reported at once");
    QVERIFY2(!failure->contains(wrongPassword), qPrintable(*failure));
    QVERIFY(!md5.OutputString.isEmpty());
    QVERIFY2(!failure->contains(md5.OutputString, Qt::CaseInsensitive), qPrintable(*failure));
    QVERIFY(!console.Connected());

    QVERIFY(server.waitForEvent(QStringLiteral("login failed")));
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
}

void TestConsole::digestCoversTheSeedAsReceived_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QString>("password");

    const QString password = QStringLiteral("rcon-pw");
    QTest::newRow("bytes 0x80-0x8f")
        << QByteArray::fromHex("808182838485868788898a8b8c8d8e8f") << password;
    QTest::newRow("bytes 0xf0-0xff")
        << QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff") << password;
    QTest::newRow("spread over 0x80-0xff, a password beyond ASCII")
        << QByteArray::fromHex("80889098a0a8b0b8c0c8d0d8e0e8f0ff") << QStringLiteral("p\u00e4ss");
    QTest::newRow("what Windows-1252 leaves undefined")
        << QByteArray::fromHex("818d8f909d818d8f909d818d8f909d81") << password;
    QTest::newRow("valid UTF-8 among ASCII") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                           "e-Seed-abc")
                                             << password;
    // Passwords of every kind, after a seed of letters.
    const QByteArray letters = "AbCdEfGhIjKlMnOp";
    QTest::newRow("empty password") << letters << QString();
    QTest::newRow("password with blanks and quotes")
        << letters << QStringLiteral("my \"rcon\" pass");
    QTest::newRow("password beyond ASCII") << letters << QStringLiteral("p\u00e4ssw\u00f6rd");
    QTest::newRow("long password") << letters << QString(100, QLatin1Char('k'));
}

// Digested as the bytes came, not decoded and encoded again.
void TestConsole::digestCoversTheSeedAsReceived()
{
    QFETCH(QByteArray, seed);
    QFETCH(QString, password);
    QCOMPARE(seed.size(), 16);

    PracticeConsole server;
    QVERIFY(
        server.start({QStringLiteral("--seed-hex"), QString::fromLatin1(seed.toHex())}, password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);

    console.openAndLogIn(password, md5);
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));
    QCOMPARE(md5.OutputString.toLower(),
             QString::fromLatin1(QCryptographicHash::hash(QByteArray(seed + password.toLocal8Bit()),
                                                          QCryptographicHash::Md5)
                                     .toHex()));
    console.say(QStringLiteral("hello"));
    QVERIFY(server.waitForSays(1));
}

// The first row is refused despite the right password, because client and server digest different
// lengths, 3 bytes against 16. The expected text therefore shows the seed in hex, including what
// follows the NUL.
void TestConsole::refusedLoginNamesAnOddSeed_data()
{
    QTest::addColumn<QByteArray>("seed"); // empty: the console's random letters
    QTest::addColumn<bool>("rightPassword");
    QTest::addColumn<QString>("reason");

    // The console digests its whole seed, NUL and all; the client stops at the NUL.
    QTest::newRow("a NUL byte, the right password")
        << QByteArray::fromHex("41424300444546474849505152535455") << true
        << "after a login seed with a NUL byte (41 42 43 00 44";
    QTest::newRow("bytes outside ASCII, a wrong password")
        << QByteArray::fromHex("80889098a0a8b0b8c0c8d0d8e0e8f0ff") << false
        << "after a login seed with bytes outside ASCII (80 88 90";
    // An ordinary seed earns no remark: the sentence ends with the advice on the password.
    QTest::newRow("plain letters, a wrong password")
        << QByteArray() << false << "refused the login; check the console password.";
}

void TestConsole::refusedLoginNamesAnOddSeed()
{
    QFETCH(QByteArray, seed);
    QFETCH(bool, rightPassword);
    QFETCH(QString, reason);
    const QString password = QStringLiteral("the-password");

    PracticeConsole server;
    QStringList args;
    if (!seed.isEmpty())
        args << QStringLiteral("--seed-hex") << QString::fromLatin1(seed.toHex());
    QVERIFY(server.start(args, password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);

    std::optional<QString> failure;
    try {
        console.openAndLogIn(rightPassword ? password : QStringLiteral("wrong"), md5);
    } catch (const LoginRefusedError& error) {
        failure = error.text();
    }
    QVERIFY2(failure, "a refused login");
    QVERIFY2(failure->contains(reason), qPrintable(*failure));
    QVERIFY2(!failure->contains(password), qPrintable(*failure));
    QVERIFY(server.waitForEvent(QStringLiteral("login failed")));
}

// A limit of 800 marks the rows where the server falls silent, so only the client's clock can end
// the wait. A 0 marks those where something else should end it: a refused connection, a failed
// lookup, a reset or too much garbage.
void TestConsole::openFailsInTime_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("host");   // empty: the practice server's
    QTest::addColumn<bool>("listening"); // false: nothing listens on the port
    QTest::addColumn<int>("limitMs");    // the time limit that should end it, 0 for none

    const QString local = QString();
    QTest::newRow("nothing listening") << QStringList{} << local << false << 0;
    // The .invalid domain is reserved for names that must not resolve.
    QTest::newRow("host name that does not resolve")
        << QStringList{} << QStringLiteral("nonexistent.invalid") << true << 0;
    QTest::newRow("accepts and never greets")
        << QStringList{"--no-greeting"} << local << true << 800;
    QTest::newRow("short garbage greeting")
        << QStringList{"--garbage-greeting", "300"} << local << true << 800;
    QTest::newRow("endless garbage greeting")
        << QStringList{"--garbage-greeting", "200000"} << local << true << 0;
    QTest::newRow("reset during greeting")
        << QStringList{"--reset-during-greeting"} << local << true << 0;
    QTest::newRow("never answers the login")
        << QStringList{"--silent-login"} << local << true << 800;
}

void TestConsole::openFailsInTime()
{
    QFETCH(QStringList, args);
    QFETCH(QString, host);
    QFETCH(bool, listening);
    QFETCH(int, limitMs);
    const QString password = QStringLiteral("pw-secret-123");

    PracticeConsole server;
    QVERIFY(server.start(args, password));
    if (!listening)
        server.stop(); // the port it had is now closed

    RconConnection console;
    TMD5 md5;
    ConsoleTimeouts timeouts = roomyTimeouts();
    timeouts.greeting = 800ms;
    timeouts.login = 800ms;
    console.setTimeouts(timeouts);
    console.setEndpoint(host.isEmpty() ? server.host() : host, server.port());

    QElapsedTimer clock;
    clock.start();
    const auto failure = failureOf([&] { console.openAndLogIn(password, md5); });
    const qint64 elapsed = clock.elapsed();

    QVERIFY(failure);
    qInfo("%s after %lld ms", qPrintable(*failure), static_cast<long long>(elapsed));
    QVERIFY(!failure->isEmpty());
    QVERIFY2(!failure->contains(password), qPrintable(*failure));
    QVERIFY(!console.Connected());
    if (limitMs > 0)
        QVERIFY2(elapsed >= limitMs - 50, "gave up before its time limit");
    QVERIFY2(elapsed < limitMs + HangBoundMs, "did not fail in time");
}

void TestConsole::closeByServerIsNoticedByTheEventLoop()
{
    PracticeConsole server;
    QVERIFY(server.start({"--close-after-says", "1"}));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(QString(), md5);
    console.say(QStringLiteral("the last one")); // the server closes after it

    // Waiting runs the event loop, which reads (and drops) what arrives and so
    // sees the close.
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    QTRY_VERIFY(!console.Connected());
    QVERIFY(failureOf([&] { console.say(QStringLiteral("into the void")); }));
    QCOMPARE(server.says(), QStringList{QStringLiteral("the last one")});
}

void TestConsole::closeByServerIsNoticedBeforeTheNextSay()
{
    PracticeConsole server;
    QVERIFY(server.start({"--close-after-says", "1"}));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(QString(), md5);

    console.say(QStringLiteral("one"));
    QVERIFY(server.waitForEventBlocking(QStringLiteral("disconnected")));
    // Nothing has read the socket yet: the close is still unseen...
    QVERIFY(console.Connected());
    // ...but the next say looks first, instead of sending into a dead connection.
    QVERIFY(failureOf([&] { console.say(QStringLiteral("two")); }));
    QVERIFY(!console.Connected());
    QCOMPARE(server.says(), QStringList{QStringLiteral("one")});
}

void TestConsole::logsInAgainAfterServerRestart()
{
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(QStringLiteral("pw"), md5);
    console.say(QStringLiteral("before"));
    QVERIFY(server.waitForSays(1));

    QVERIFY(server.restart());
    QTRY_VERIFY(!console.Connected());

    console.openAndLogIn(QStringLiteral("pw"), md5);
    console.say(QStringLiteral("after"));
    QVERIFY(server.waitForSays(2));
    QCOMPARE(server.says(), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

void TestConsole::closeRightAfterTheLoginFailsTheFirstSay()
{
    // Nothing waits after the login for a close that may follow it: the first
    // say's confirmation tells whether the server kept the connection.
    PracticeConsole server;
    QVERIFY(server.start({"--close-after-login"}));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(QString(), md5);

    QElapsedTimer clock;
    clock.start();
    const auto failure = failureOf([&] { console.say(QStringLiteral("into the void")); });
    QVERIFY(failure);
    qInfo("%s", qPrintable(*failure));
    QVERIFY(clock.elapsed() < HangBoundMs);
    QVERIFY(!console.Connected());
    QVERIFY(server.says().isEmpty());
}

void TestConsole::serverThatStopsReadingMakesSayFail()
{
    PracticeConsole server;
    QVERIFY(server.start({"--stop-reading"}));
    RconConnection console;
    TMD5 md5;
    ConsoleTimeouts timeouts = roomyTimeouts();
    timeouts.write = 500ms;
    timeouts.answer = 500ms;
    prepare(console, server, timeouts);
    console.openAndLogIn(QString(), md5);

    // The first line already goes unconfirmed; were it not waited for, long
    // lines would fill the buffers on both sides quickly, and then a write must
    // give up at its limit instead of blocking the window for ever.
    const QString text(16 * 1024, QLatin1Char('w'));
    std::optional<QString> failure;
    qint64 failingSayMs = 0;
    int sent = 0;
    for (; sent < 2000 && !failure; ++sent) {
        QElapsedTimer clock;
        clock.start();
        failure = failureOf([&] { console.say(text); });
        failingSayMs = clock.elapsed();
    }
    QVERIFY2(failure, "the writes never blocked");
    qInfo("%s after %d says, the last taking %lld ms", qPrintable(*failure), sent,
          static_cast<long long>(failingSayMs));
    QVERIFY(failingSayMs >= 450);
    QVERIFY(failingSayMs < 500 + HangBoundMs);
    QVERIFY(!console.Connected());
}

void TestConsole::neverOpenedConnection()
{
    RconConnection console;
    QVERIFY(!console.Connected());
    QVERIFY(failureOf([&] { console.say(QStringLiteral("hello")); }));
    console.Disconnect();
    console.Disconnect();
    QVERIFY(!console.Connected());
}

// Runs with a QCoreApplication, which gives the sockets their event loop and needs no display.
QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
