// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every say command is confirmed by the server, or fails: a server that hangs,
// drops the connection without a word, or answers with an error must never
// look like a line that went out. A connection that died while idle between
// ticks gets one clean retry, and only that.

#include "ConsoleTestSupport.h"
#include "PracticeConsole.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "console/TickConnection.h"

#include <QElapsedTimer>
#include <QTest>
#include <mutex>

using namespace std::chrono_literals;
using namespace ConsoleTest;

namespace {

// Runs the client against a PracticeConsole whose switches make it delay, hang, drop or refuse,
// and checks what say() reports. The first two tests call RconConnection directly; the others go
// through TickConnection, which gets the connection, a login callback and a callback telling
// whether to go on. Where a test counts logins, the count shows whether a retry opened a new
// connection. The server's own record of says and events then shows what really reached it. This
// password is shared by both sides and must not turn up in a failure text.
const QString Password = QStringLiteral("confirm-pw-77");

// Collects the program's log lines for one scope, still passing them on.
class LogCapture
{
public:
    // Qt takes a plain function pointer, hence the static members. Only one capture may live at a
    // time: a second would save handle itself as s_previous, and handle would then call itself
    // without end.
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines()
    {
        // Qt may call the handler from any thread, so the copy is made under the lock.
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            // The lock ends before the previous handler runs; the mutex is not recursive, so a
            // handler that logged again would otherwise deadlock.
            const std::lock_guard lock(s_mutex);
            // The category goes in front so that a test can filter by it: text "x" in category
            // "vaskel.console" is kept as "vaskel.console x".
            s_lines << QString::fromLatin1(context.category) + QLatin1Char(' ') + text;
        }
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
};

} // namespace

// QTest runs the private slots as tests; one ending in _data supplies the rows for the slot of the
// same name without that ending.
class TestConfirm final : public QObject
{
    Q_OBJECT
private slots:
    void sayWaitsForTheConfirmation();
    void unconfirmedLineFails_data();
    void unconfirmedLineFails();

    void idleDeathIsRetriedOnce_data();
    void idleDeathIsRetriedOnce();
    void freshConnectionIsNotRetried();
    void refusedLineIsNotRetriedAndLogged();
    void nothingIsSentAgainAfterStop();
    void deadRetryFails();
};

void TestConfirm::sayWaitsForTheConfirmation()
{
    PracticeConsole server;
    QVERIFY(server.start({"--answer-delay-ms", "400"}, Password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(Password, md5);

    QElapsedTimer clock;
    clock.start();
    console.say(QStringLiteral("confirmed"));
    // The server holds its answer for 400 ms, and 50 ms are allowed for timer differences. A say
    // that returned once its bytes were written would take far less than 350 ms.
    QVERIFY2(clock.elapsed() >= 350, "returned before the server's 0x04");
    QVERIFY(console.Connected());
    QVERIFY(server.waitForSays(1));
    QCOMPARE(server.says(), QStringList{"confirmed"});
}

void TestConfirm::unconfirmedLineFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("freeze");       // SIGSTOP the server after the first say
    QTest::addColumn<QString>("mentioned"); // in the failure text besides the endpoint

    QTest::newRow("server frozen") << QStringList{} << true << "did not confirm";
    QTest::newRow("server hung") << QStringList{"--hang-after-says", "1"} << false
                                 << "did not confirm";
    QTest::newRow("connection dropped silently")
        << QStringList{"--drop-silently-after-says", "1"} << false << "did not confirm";
    QTest::newRow("error answer") << QStringList{"--refuse-says", "unknown command"} << false
                                  << "unknown command";
    // The failure text is expected to quote at least a piece of the long answer.
    QTest::newRow("64 KiB answer") << QStringList{"--flood-replies"} << false << "xxxx";
}

void TestConfirm::unconfirmedLineFails()
{
    QFETCH(QStringList, args);
    QFETCH(bool, freeze);
    QFETCH(QString, mentioned);
#ifndef Q_OS_UNIX
    if (freeze)
        QSKIP("Freezing a process takes SIGSTOP");
#endif
    PracticeConsole server;
    QVERIFY(server.start(args, Password));
    RconConnection console;
    TMD5 md5;
    ConsoleTimeouts timeouts = roomyTimeouts();
    // Sets how long the frozen and hung rows wait for an answer, and so the base of the elapsed
    // limit below.
    timeouts.answer = 800ms;
    prepare(console, server, timeouts);
    console.openAndLogIn(Password, md5);
    // With these two switches the very first say already fails. The other rows need one confirmed
    // say first, because their fault begins after it.
    const bool refusing = args.contains(QStringLiteral("--refuse-says")) ||
                          args.contains(QStringLiteral("--flood-replies"));
    if (!refusing)
        console.say(QStringLiteral("first"));
    if (freeze)
        QVERIFY(server.freeze());

    QElapsedTimer clock;
    clock.start();
    const auto failure = failureOf([&] { console.say(QStringLiteral("second")); });
    const qint64 elapsed = clock.elapsed();
    // Thawed before the checks, since a failed check returns from the test at once and would skip
    // this call.
    server.thaw();
    QVERIFY2(failure, "an unconfirmed line counted as sent");
    qInfo("%s after %lld ms", qPrintable(*failure), static_cast<long long>(elapsed));
    QVERIFY(failure->contains(QStringLiteral("127.0.0.1:%1").arg(server.port())));
    QVERIFY2(failure->contains(mentioned), qPrintable(*failure));
    QVERIFY(!failure->contains(Password));
    QVERIFY(elapsed < 800 + HangBoundMs);
    // The failed connection must be closed, or a late answer to this line could be taken for the
    // answer to the next.
    QVERIFY(!console.Connected());
}

void TestConfirm::idleDeathIsRetriedOnce_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("restart"); // restart the server between the ticks

    QTest::newRow("server restarted") << QStringList{} << true;
    QTest::newRow("closed by the server") << QStringList{"--close-after-says", "1"} << false;
    QTest::newRow("dropped silently") << QStringList{"--drop-silently-after-says", "1"} << false;
}

void TestConfirm::idleDeathIsRetriedOnce()
{
    QFETCH(QStringList, args);
    QFETCH(bool, restart);

    PracticeConsole server;
    QVERIFY(server.start(args, Password));
    RconConnection console;
    TMD5 md5;
    ConsoleTimeouts timeouts = roomyTimeouts();
    timeouts.answer = 800ms;
    prepare(console, server, timeouts);
    int logins = 0;
    // Both ticks share this callback, so logins counts across them.
    const auto logIn = [&] {
        ++logins;
        console.openAndLogIn(Password, md5);
    };

    TickConnection first(console, logIn, [] { return true; });
    first.open();
    QVERIFY(first.say(RconWire::sayText(QStringLiteral("a"))));
    QVERIFY(server.waitForEventBlocking(QStringLiteral("say a")));
    // No event loop between here and the next tick: the death goes unnoticed
    // until the tick's first line finds it.
    if (restart)
        QVERIFY(server.restart());
    else if (args.contains(QStringLiteral("--close-after-says")))
        QVERIFY(server.waitForEventBlocking(QStringLiteral("disconnected")));
    // Proves that the client has not noticed the death yet. Otherwise next.open() could simply log
    // in anew, and the retry inside say() would go untested.
    QVERIFY(console.Connected());

    TickConnection next(console, logIn, [] { return true; });
    next.open();
    bool sent = false;
    const auto failure =
        failureOf([&] { sent = next.say(RconWire::sayText(QStringLiteral("b"))); });
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    QVERIFY(sent);
    // One login from first.open() and one from the retry: next.open() took the old connection for
    // a live one.
    QCOMPARE(logins, 2);
    QVERIFY(server.waitForSays(2));
    // Leaves time for a line sent twice to arrive; the list would then be a, b, b.
    QTest::qWait(100);
    QCOMPARE(server.says(), (QStringList{"a", "b"}));
}

void TestConfirm::freshConnectionIsNotRetried()
{
    PracticeConsole server;
    // The server closes right after the login, so the line fails on a connection opened in this
    // same tick, not on one left idle.
    QVERIFY(server.start({"--close-after-login"}, Password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    int logins = 0;
    TickConnection tick(
        console,
        [&] {
            ++logins;
            console.openAndLogIn(Password, md5);
        },
        [] { return true; });
    tick.open();
    QVERIFY(failureOf([&] { tick.say(RconWire::sayText(QStringLiteral("lost"))); }));
    // The one login is open()'s; a retry would have made it 2.
    QCOMPARE(logins, 1);
}

void TestConfirm::refusedLineIsNotRetriedAndLogged()
{
    PracticeConsole server;
    QVERIFY(server.start({"--refuse-says", "error: not authenticated"}, Password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    console.openAndLogIn(Password, md5); // kept from an earlier tick
    int logins = 0;
    TickConnection tick(
        console,
        [&] {
            ++logins;
            console.openAndLogIn(Password, md5);
        },
        [] { return true; });

    // Starts after the login above, so only lines logged during the tick are captured.
    const LogCapture log;
    tick.open();
    const auto failure = failureOf([&] { tick.say(RconWire::sayText(QStringLiteral("refused"))); });
    QVERIFY(failure);
    // Zero shows two things: open() reused the kept connection, and the refusal did not lead to a
    // new login, although its text speaks of authentication.
    QCOMPARE(logins, 0);
    QVERIFY(server.waitForEvent(QStringLiteral("refused say refused")));
    // A repeated line would need a moment to reach the server, so the count is taken only after a
    // pause.
    QTest::qWait(100);
    QCOMPARE(server.events().count(QStringLiteral("refused say refused")), 1);

    // The failure carries the server's words and the endpoint; the broadcast
    // tick logs it, once (tst_runlog), so the connection itself adds no line.
    QVERIFY2(failure->contains(QStringLiteral("error: not authenticated")), qPrintable(*failure));
    QVERIFY(failure->contains(QStringLiteral("127.0.0.1:%1").arg(server.port())));
    QVERIFY(!failure->contains(Password));
    QVERIFY(LogCapture::lines().filter(QStringLiteral("vaskel.console")).isEmpty());
}

void TestConfirm::nothingIsSentAgainAfterStop()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    int logins = 0;
    const auto logIn = [&] {
        ++logins;
        console.openAndLogIn(Password, md5);
    };
    TickConnection first(console, logIn, [] { return true; });
    first.open();
    QVERIFY(first.say(RconWire::sayText(QStringLiteral("a"))));
    // Kills the kept connection, so that the next line meets the very case that is otherwise
    // retried.
    QVERIFY(server.restart());

    TickConnection stopped(console, logIn, [] { return false; }); // Stop came meanwhile
    stopped.open();
    // Stop is not an error: say() returns false here and throws nothing, which sets it apart from
    // a line that failed.
    QVERIFY(!stopped.say(RconWire::sayText(QStringLiteral("b"))));
    QCOMPARE(logins, 1);
    QTest::qWait(200);
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 1); // the first run's only
    QCOMPARE(server.says(), QStringList{"a"});
}

void TestConfirm::deadRetryFails()
{
    // Restarted into a server that refuses the login: the retry fails, and
    // that failure is what the tick sees.
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    RconConnection console;
    TMD5 md5;
    prepare(console, server);
    QString password = Password;
    // Captures password by reference, so the change made below reaches the login of the retry
    // while the server still expects the old one.
    const auto logIn = [&] { console.openAndLogIn(password, md5); };
    TickConnection first(console, logIn, [] { return true; });
    first.open();
    QVERIFY(first.say(RconWire::sayText(QStringLiteral("a"))));
    QVERIFY(server.restart());
    password = QStringLiteral("changed meanwhile");

    TickConnection next(console, logIn, [] { return true; });
    next.open();
    const auto failure = failureOf([&] { next.say(RconWire::sayText(QStringLiteral("b"))); });
    QVERIFY(failure);
    // The text must come from the refused login, not from the dead connection that led to the
    // retry.
    QVERIFY2(failure->contains(QStringLiteral("refused the login")), qPrintable(*failure));
    QCOMPARE(server.says(), QStringList{"a"});
}

// Runs with a QCoreApplication, as no test here needs a window; qWait still has its event loop.
QTEST_GUILESS_MAIN(TestConfirm)
#include "tst_confirm.moc"
