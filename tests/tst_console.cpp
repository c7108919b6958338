// The console client against the practice console on loopback: the login in
// every shape a greeting can come in, the bytes of the say commands, and the
// ways a server or network can fail, each of which must end in a VbError
// within its time limit rather than a hang, a crash or a silent loss.

#include "PracticeConsole.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "io/TcpClient.h"
#include "text/VbError.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#endif

using namespace std::chrono_literals;

namespace {

// Roomy limits for the paths that should succeed; the failure cases set their own.
ConsoleTimeouts roomyTimeouts()
{
    ConsoleTimeouts timeouts;
    timeouts.connect = 5000ms;
    timeouts.greeting = 5000ms;
    timeouts.login = 5000ms;
    timeouts.write = 5000ms;
    return timeouts;
}

// Above any limit used here, to tell "failed in time" from "hung"; not a speed test.
constexpr qint64 HangBoundMs = 6000;

QString digestOf(const QString& seed, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((seed + password).toLocal8Bit(), QCryptographicHash::Md5).toHex());
}

void prepare(RconConnection& console, const PracticeConsole& server,
             const ConsoleTimeouts& timeouts = roomyTimeouts())
{
    console.setEndpoint(server.host(), server.port());
    console.setTimeouts(timeouts);
}

// Runs the call and returns the failure text, or nothing when it did not throw.
template <typename Call> std::optional<QString> failureOf(Call&& call)
{
    try {
        call();
    } catch (const VbError& error) {
        return error.text();
    }
    return std::nullopt;
}

#ifdef Q_OS_UNIX
// Puts SIGPIPE back to its default action (end the process) for one scope, so a
// write that raises it cannot go unnoticed.
class DefaultSigpipe
{
public:
    DefaultSigpipe()
    {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, &m_previous);
    }
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_previous, nullptr); }
    DefaultSigpipe(const DefaultSigpipe&) = delete;
    DefaultSigpipe& operator=(const DefaultSigpipe&) = delete;

private:
    struct sigaction m_previous = {};
};
#endif

} // namespace

class TestConsole final : public QObject
{
    Q_OBJECT
private slots:
    void logsInWhateverTheGreetingChunking_data();
    void logsInWhateverTheGreetingChunking();
    void logsInWithPasswords_data();
    void logsInWithPasswords();
    void logsInByHostName();
    void sayPutsTheTextOnTheWire();
    void refusedLoginFails_data();
    void refusedLoginFails();
    void openFailsInTime_data();
    void openFailsInTime();
    void closeByServerIsNoticedByTheEventLoop();
    void closeByServerIsNoticedBeforeTheNextSay();
    void logsInAgainAfterServerRestart();
    void floodedRepliesDoNotPileUp();
    void serverThatStopsReadingMakesSayFail();
    void writesIntoAClosedConnectionRaiseNoSigpipe();
    void neverOpenedConnection();

    void practiceConsoleKeepsToItsRules();

    void readChunkReportsACloseOnce();
    void readChunkTimesOutWithoutClosing();
    void discardModeDropsRepliesAndNoticesClose();
};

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
    console.OpenAndLogin(password, md5);
    QVERIFY(console.Connected());
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));

    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z]{16}$")).match(console.Seed()).hasMatch(),
             qPrintable(console.Seed()));
    QCOMPARE(console.Digest(), digestOf(console.Seed(), password));

    console.Say(QStringLiteral("hello"));
    QVERIFY(server.waitForSays(1));
    QCOMPARE(server.says(), QStringList{QStringLiteral("hello")});
}

void TestConsole::logsInWithPasswords_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("empty") << QString();
    QTest::newRow("blanks and quotes") << QStringLiteral("my \"rcon\" pass");
    QTest::newRow("non-ASCII") << QStringLiteral("p\u00e4ssw\u00f6rd");
    QTest::newRow("long") << QString(100, QLatin1Char('k'));
}

void TestConsole::logsInWithPasswords()
{
    QFETCH(QString, password);

    PracticeConsole server;
    QVERIFY(server.start({}, password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);

    console.OpenAndLogin(password, md5);
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));
    QCOMPARE(console.Digest(), digestOf(console.Seed(), password));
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

    console.OpenAndLogin(QString(), md5);
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));
}

void TestConsole::sayPutsTheTextOnTheWire()
{
    PracticeConsole server;
    QVERIFY(server.start());
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.OpenAndLogin(QString(), md5);

    // The server shows what it found between "Server: " and the closing quote,
    // so any byte added, lost or escaped on the way shows up here.
    const QString longest(243, QLatin1Char('m'));
    const QStringList texts{
        QStringLiteral("Welcome to the server!"),
        QString(),
        QStringLiteral("He said \"no camping\""),
        QStringLiteral("back\\slash \\\" mix"),
        QStringLiteral("  blanks around  "),
        QStringLiteral("Gr\u00fc\u00dfe, \u00e7a va?"),
        longest,
        longest + QStringLiteral("cut off by the game"),
    };
    for (const QString& text : texts)
        console.Say(text);

    QVERIFY(server.waitForSays(int(texts.size())));
    QStringList expected = texts;
    expected.last() = longest;
    QCOMPARE(server.says(), expected);
    QVERIFY(console.Connected());
}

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
    const auto failure = failureOf([&] { console.OpenAndLogin(wrongPassword, md5); });
    QVERIFY(failure);
    QVERIFY2(clock.elapsed() < HangBoundMs, "a refused login must be reported at once");
    QVERIFY2(!failure->contains(wrongPassword), qPrintable(*failure));
    QVERIFY(!console.Digest().isEmpty());
    QVERIFY2(!failure->contains(console.Digest(), Qt::CaseInsensitive), qPrintable(*failure));
    QVERIFY(!console.Connected());

    QVERIFY(server.waitForEvent(QStringLiteral("login failed")));
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
}

void TestConsole::openFailsInTime_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("host");   // empty: the practice server's
    QTest::addColumn<bool>("listening"); // false: nothing listens on the port
    QTest::addColumn<int>("limitMs");    // the time limit that should end it, 0 for none

    const QString local = QString();
    QTest::newRow("nothing listening") << QStringList{} << local << false << 0;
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
    QTest::newRow("closes right after the login")
        << QStringList{"--close-after-login"} << local << true << 0;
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
    const auto failure = failureOf([&] { console.OpenAndLogin(password, md5); });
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
    console.OpenAndLogin(QString(), md5);
    console.Say(QStringLiteral("the last one")); // the server closes after it

    // Waiting runs the event loop, which reads (and drops) what arrives and so
    // sees the close.
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    QTRY_VERIFY(!console.Connected());
    QVERIFY(failureOf([&] { console.Say(QStringLiteral("into the void")); }));
    QCOMPARE(server.says(), QStringList{QStringLiteral("the last one")});
}

void TestConsole::closeByServerIsNoticedBeforeTheNextSay()
{
    PracticeConsole server;
    QVERIFY(server.start({"--close-after-says", "1"}));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.OpenAndLogin(QString(), md5);

    console.Say(QStringLiteral("one"));
    QVERIFY(server.waitForEventBlocking(QStringLiteral("disconnected")));
    // Nothing has read the socket yet: the close is still unseen...
    QVERIFY(console.Connected());
    // ...but the next say looks first, instead of sending into a dead connection.
    QVERIFY(failureOf([&] { console.Say(QStringLiteral("two")); }));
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
    console.OpenAndLogin(QStringLiteral("pw"), md5);
    console.Say(QStringLiteral("before"));
    QVERIFY(server.waitForSays(1));

    QVERIFY(server.restart());
    QTRY_VERIFY(!console.Connected());

    console.OpenAndLogin(QStringLiteral("pw"), md5);
    console.Say(QStringLiteral("after"));
    QVERIFY(server.waitForSays(2));
    QCOMPARE(server.says(), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

void TestConsole::floodedRepliesDoNotPileUp()
{
    PracticeConsole server;
    QVERIFY(server.start({"--flood-replies"}));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.OpenAndLogin(QString(), md5);

    // Each say draws a 64 KiB answer; kept, 40 of them would hold 2.5 MiB.
    constexpr int Says = 40;
    qint64 mostHeld = 0;
    for (int i = 1; i <= Says; ++i) {
        console.Say(QStringLiteral("line %1").arg(i));
        QVERIFY(server.waitForSays(i));
        QTest::qWait(5);
        mostHeld = std::max(mostHeld, console.pendingReplyBytes());
    }
    QTest::qWait(200);
    mostHeld = std::max(mostHeld, console.pendingReplyBytes());
    qInfo("most reply bytes held at once: %lld", static_cast<long long>(mostHeld));
    QVERIFY(mostHeld < 64 * 1024);
    QVERIFY(console.Connected());
}

void TestConsole::serverThatStopsReadingMakesSayFail()
{
    PracticeConsole server;
    QVERIFY(server.start({"--stop-reading"}));
    RconConnection console;
    TMD5 md5;
    ConsoleTimeouts timeouts = roomyTimeouts();
    timeouts.write = 500ms;
    prepare(console, server, timeouts);
    console.OpenAndLogin(QString(), md5);

    // Long lines fill the buffers on both sides quickly; then a write must give
    // up at its limit instead of blocking the window for ever.
    const QString text(16 * 1024, QLatin1Char('w'));
    std::optional<QString> failure;
    qint64 failingSayMs = 0;
    int sent = 0;
    for (; sent < 2000 && !failure; ++sent) {
        QElapsedTimer clock;
        clock.start();
        failure = failureOf([&] { console.Say(text); });
        failingSayMs = clock.elapsed();
    }
    QVERIFY2(failure, "the writes never blocked");
    qInfo("%s after %d says, the last taking %lld ms", qPrintable(*failure), sent,
          static_cast<long long>(failingSayMs));
    QVERIFY(failingSayMs >= 450);
    QVERIFY(failingSayMs < 500 + HangBoundMs);
    QVERIFY(!console.Connected());
}

void TestConsole::writesIntoAClosedConnectionRaiseNoSigpipe()
{
#ifndef Q_OS_UNIX
    QSKIP("SIGPIPE exists only on Unix");
#else
    // A write into a connection that the server has reset raises SIGPIPE: Qt 6.4
    // writes with plain write(). Qt sets SIGPIPE to "ignore" for the whole
    // process, once, at its first socket write (QProcess does the same); the
    // client must not rely on nobody setting it back, so the default action
    // (end the process without a word) is restored after that first write.
    PracticeConsole server;
    QVERIFY(server.start({"--greeting-chunks", "1"}));
    PracticeConsole closing;
    QVERIFY(closing.start({"--close-after-says", "1"}));

    // Writing twice into a connection the server has closed: the first write
    // draws the server's reset, the second then fails with EPIPE.
    TcpClient client;
    client.setEndpoint(server.host(), server.port());
    client.connectToServer(5s);
    client.writeAll("not a login\n", 5s); // the server closes on a line before the login
    const DefaultSigpipe defaultSigpipe;
    QVERIFY(server.waitForEventBlocking(QStringLiteral("disconnected")));
    bool failed = false;
    for (int i = 0; i < 5 && !failed; ++i) {
        failed = failureOf([&] { client.writeAll("more\n", 5s); }).has_value();
        QThread::msleep(50); // lets the server's reset arrive before the next write
    }
    QVERIFY(failed);
    QVERIFY(!client.connected());

    // The same through the console client, saying into a closed connection.
    RconConnection console;
    TMD5 md5;
    prepare(console, closing);
    console.OpenAndLogin(QString(), md5);
    console.Say(QStringLiteral("the last one")); // the server closes after it
    QVERIFY(closing.waitForEventBlocking(QStringLiteral("disconnected")));
    failed = false;
    for (int i = 0; i < 5 && !failed; ++i) {
        failed = failureOf([&] { console.Say(QStringLiteral("x")); }).has_value();
        QThread::msleep(50);
    }
    QVERIFY(failed);

    // Blocking the signal around a write must not leave it blocked.
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    QVERIFY(!sigismember(&mask, SIGPIPE));
#endif
}

void TestConsole::neverOpenedConnection()
{
    RconConnection console;
    QVERIFY(!console.Connected());
    QVERIFY(failureOf([&] { console.Say(QStringLiteral("hello")); }));
    console.Disconnect();
    console.Disconnect();
    QVERIFY(!console.Connected());
    QVERIFY(console.Seed().isEmpty());
    QVERIFY(console.Digest().isEmpty());
}

void TestConsole::practiceConsoleKeepsToItsRules()
{
    // The tests here and elsewhere lean on the practice console behaving like a
    // game server; a plain socket checks the rules they rely on.
    PracticeConsole server;
    QVERIFY(server.start({"--keep-open-after-failed-login"}, QStringLiteral("pw")));
    QTcpSocket socket;
    socket.connectToHost(server.host(), server.port());
    QVERIFY(socket.waitForConnected(5000));
    const auto readUntil = [&socket](const QByteArray& end) {
        QByteArray received;
        while (!received.endsWith(end) && socket.waitForReadyRead(5000))
            received += socket.readAll();
        return received;
    };

    const QByteArray greeting = readUntil("\n\n");
    const QList<QByteArray> lines = greeting.split('\n');
    QCOMPARE(lines.size(), 4); // banner, seed line, empty line, nothing after the last LF
    QVERIFY(lines[0].startsWith("### "));
    QVERIFY(lines[1].startsWith("### Digest seed: "));
    const QByteArray seed = lines[1].mid(17);
    QCOMPARE(seed.size(), 16);

    socket.write("login 0123456789abcdef0123456789abcdef\n");
    QCOMPARE(readUntil("\n"), QByteArray("Authentication failed.\n"));
    // An upper-case digest is wrong too: the server compares bytes.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(seed + "pw"), QCryptographicHash::Md5).toHex();
    socket.write(QByteArray("login " + digest.toUpper() + "\n"));
    QCOMPARE(readUntil("\n"), QByteArray("Authentication failed.\n"));
    socket.write(QByteArray("login " + digest + "\n"));
    QCOMPARE(readUntil("\n"), QByteArray("Authentication successful, rcon ready.\n"));

    socket.write("\x02"
                 "exec game.sayall \"Server: asked\"\n");
    QCOMPARE(readUntil("\x04"), QByteArray("\x04"));
    socket.write("exec game.sayall \"Server: told\"\n"); // no answer to this one
    QVERIFY(server.waitForSays(2));

    socket.write(QByteArray(129, 'z')); // too much without a line feed: cut off
    QVERIFY(socket.waitForDisconnected(5000) ||
            socket.state() == QAbstractSocket::UnconnectedState);
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    QCOMPARE(server.events(), (QStringList{"connected", "login failed", "login failed", "login ok",
                                           "say asked", "say told", "disconnected"}));
}

void TestConsole::readChunkReportsACloseOnce()
{
    PracticeConsole server;
    QVERIFY(server.start({"--greeting-chunks", "1"}));
    TcpClient client;
    client.setEndpoint(server.host(), server.port());
    client.connectToServer(5s);
    client.writeAll("not a login\n", 5s); // makes the server close

    QByteArray received;
    for (QByteArray chunk; !(chunk = client.readChunk(5s)).isEmpty();) {
        QVERIFY(chunk.size() <= TcpClient::MaxChunk);
        received += chunk;
    }
    QVERIFY(received.startsWith("### "));
    QVERIFY(!client.connected());

    // Once closed, a read returns an empty chunk at once instead of waiting.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(client.readChunk(5s).isEmpty());
    QVERIFY(clock.elapsed() < 1000);

    client.close();
    client.close();
    QVERIFY(failureOf([&] { client.writeAll("x\n", 1s); }));
}

void TestConsole::readChunkTimesOutWithoutClosing()
{
    PracticeConsole server;
    QVERIFY(server.start({"--no-greeting"}));
    TcpClient client;
    client.setEndpoint(server.host(), server.port());
    client.connectToServer(5s);

    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    try {
        client.readChunk(300ms);
    } catch (const TcpTimeoutError&) {
        timedOut = true;
    }
    QVERIFY(timedOut);
    QVERIFY(clock.elapsed() >= 250);
    QVERIFY(client.connected()); // the caller decides whether to give up
}

void TestConsole::discardModeDropsRepliesAndNoticesClose()
{
    PracticeConsole server;
    QVERIFY(server.start({"--greeting-chunks", "1"}));
    TcpClient client;
    client.setEndpoint(server.host(), server.port());
    client.connectToServer(5s);
    QVERIFY(!client.discardsReplies());
    client.setDiscardReplies(true);

    QTest::qWait(200); // the greeting arrives and is dropped by the event loop
    QCOMPARE(client.bufferedBytes(), 0);
    QVERIFY(client.connected());

    client.writeAll("not a login\n", 5s); // makes the server close
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected")));
    QTRY_VERIFY(!client.connected());
}

QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
