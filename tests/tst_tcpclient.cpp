// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The blocking TCP client on its own: reads, closes, writes into dead
// connections, the keepalive it sets, and name lookups that never answer.

#include "ConsoleTestSupport.h"
#include "CoreSeams.h"
#include "PracticeConsole.h"
#include "Tmd5.h"
#include "console/ProgramStop.h"
#include "console/RconConnection.h"
#include "net/HostLookup.h"
#include "net/TcpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#endif
#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

using namespace std::chrono_literals;
using namespace ConsoleTest;

namespace {

// The threads of this process, or -1 where the system does not say.
int threadCount()
{
#ifdef Q_OS_LINUX
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
#else
    return -1;
#endif
}

// A resolver that answers only once released, as one behind a broken DNS set-up.
class StalledResolver
{
public:
    StalledResolver()
    {
        m_lookup.emplace([this](const std::string&) {
            while (!m_released)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ++m_finished;
            return HostLookupAnswer{{"127.0.0.1"}, {}};
        });
    }
    ~StalledResolver()
    {
        release();
        // The worker must be out of this object before it goes.
        if (!QTest::qWaitFor([this] { return m_finished >= m_waitFor; }, 5000))
            qWarning("the stalled lookup did not finish");
        m_lookup.reset();
    }
    void release() { m_released = true; }
    void expectFinished(int count) { m_waitFor = count; }
    int finished() const { return m_finished; }

private:
    std::atomic<bool> m_released{false};
    std::atomic<int> m_finished{0};
    int m_waitFor = 0;
    std::optional<ScopedHostLookup> m_lookup;
};

constexpr char ExitDuringLookup[] = "--exit-during-lookup";

// Run in a child process: a lookup that takes lookupMs is given up after 100 ms,
// and the program ends while the worker is still inside the resolver.
int exitDuringLookup(int argc, char* argv[], int lookupMs)
{
    {
        QCoreApplication app(argc, argv);
        const ScopedHostLookup slow([lookupMs](const std::string&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(lookupMs));
            return HostLookupAnswer{{"127.0.0.1"}, {}};
        });
        TcpClient client{programStopCheck()};
        client.setEndpoint(QStringLiteral("stalled.example"), 4711);
        try {
            client.connectToServer(100ms);
            return 3; // the lookup should not have answered in time
        } catch (const TcpTimeoutError&) {
        }
    }
    // Give a short lookup the time to finish while the program is ending.
    std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); });
    return 0;
}

} // namespace

class TestTcpClient final : public QObject
{
    Q_OBJECT
private slots:
    void readChunkReportsACloseOnce();
    void readChunkTimesOutWithoutClosing();
    void discardModeDropsRepliesAndNoticesClose();
    void writesIntoAClosedConnectionRaiseNoSigpipe();
    void keepAliveIsSetOnTheConnection();
    void timedOutLookupsLeaveNoThreadBehind();
    void programEndsCleanlyDuringALookup_data();
    void programEndsCleanlyDuringALookup();
};

void TestTcpClient::readChunkReportsACloseOnce()
{
    PracticeConsole server;
    QVERIFY(server.start({"--greeting-chunks", "1"}));
    TcpClient client{programStopCheck()};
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

void TestTcpClient::readChunkTimesOutWithoutClosing()
{
    PracticeConsole server;
    QVERIFY(server.start({"--no-greeting"}));
    TcpClient client{programStopCheck()};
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

void TestTcpClient::discardModeDropsRepliesAndNoticesClose()
{
    PracticeConsole server;
    QVERIFY(server.start({"--greeting-chunks", "1"}));
    TcpClient client{programStopCheck()};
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

void TestTcpClient::writesIntoAClosedConnectionRaiseNoSigpipe()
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
    TcpClient client{programStopCheck()};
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
    console.openAndLogIn(QString(), md5);
    console.say(QStringLiteral("the last one")); // the server closes after it
    QVERIFY(closing.waitForEventBlocking(QStringLiteral("disconnected")));
    failed = false;
    for (int i = 0; i < 5 && !failed; ++i) {
        failed = failureOf([&] { console.say(QStringLiteral("x")); }).has_value();
        QThread::msleep(50);
    }
    QVERIFY(failed);

    // Blocking the signal around a write must not leave it blocked.
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    QVERIFY(!sigismember(&mask, SIGPIPE));
#endif
}

void TestTcpClient::keepAliveIsSetOnTheConnection()
{
#ifndef Q_OS_LINUX
    QSKIP("The options are read back with Linux's names");
#else
    PracticeConsole server;
    QVERIFY(server.start());
    TcpClient client{programStopCheck()};
    client.setEndpoint(server.host(), server.port());
    client.connectToServer(5s);
    const int fd = static_cast<int>(client.socketDescriptor());
    QVERIFY(fd >= 0);
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof(value);
        return ::getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
    };
    QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), 60);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPINTVL), 10);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), 3);
    QCOMPARE(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 20000);
#endif
}

void TestTcpClient::timedOutLookupsLeaveNoThreadBehind()
{
    if (threadCount() < 0)
        QSKIP("This system does not list a process's threads.");
    StalledResolver resolver;
    TcpClient client{programStopCheck()};
    client.setEndpoint(QStringLiteral("stalled.example"), 4711);

    const int before = threadCount();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        bool timedOut = false;
        try {
            client.connectToServer(300ms);
        } catch (const TcpTimeoutError&) {
            timedOut = true;
        }
        QVERIFY(timedOut);
        QVERIFY(clock.elapsed() < HangBoundMs);
    }
    const int afterThree = threadCount();
    qInfo("threads: %d before, %d after three timed-out lookups", before, afterThree);
    // At most the one worker, however many lookups were given up on.
    QVERIFY(afterThree <= before + 1);

    // Once the resolver answers, the worker takes the next lookup at once.
    resolver.release();
    resolver.expectFinished(1);
    QTRY_COMPARE(resolver.finished(), 1); // the abandoned ones queued behind it were dropped
    PracticeConsole server;
    QVERIFY(server.start());
    client.setEndpoint(QStringLiteral("stalled.example"), server.port());
    client.connectToServer(5s);
    QVERIFY(client.connected());
    QCOMPARE(threadCount(), afterThree);
    resolver.expectFinished(2);
}

void TestTcpClient::programEndsCleanlyDuringALookup_data()
{
    QTest::addColumn<int>("lookupMs");
    QTest::newRow("lookup ends while the program ends") << 400;
    QTest::newRow("lookup never ends") << 600000;
}

void TestTcpClient::programEndsCleanlyDuringALookup()
{
    QFETCH(int, lookupMs);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ExitDuringLookup), QString::number(lookupMs)});
    QVERIFY(child.waitForFinished(20000));
    qInfo("the program ended after %lld ms", static_cast<long long>(clock.elapsed()));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(clock.elapsed() < 10000, "the end waited for the lookup");
}

int main(int argc, char* argv[])
{
    if (argc == 3 && !std::strcmp(argv[1], ExitDuringLookup))
        return exitDuringLookup(argc, argv, std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    TestTcpClient test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tcpclient.moc"
