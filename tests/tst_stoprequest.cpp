// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one stop request and what it wakes: every blocking step of the console
// connection ends on it instead of waiting for its time limit, and nothing is
// written after it. The request comes from another thread here, as a Windows
// console control handler makes it; the POSIX signal handler makes the same
// call. Also the service manager's notify protocol, against a real datagram
// socket.

#include "ConsoleTestSupport.h"
#include "CoreSeams.h"
#include "PracticeConsole.h"
#include "Tmd5.h"
#include "console/ProgramStop.h"
#include "console/RconConnection.h"
#include "net/HostLookup.h"
#include "net/TcpClient.h"
#include "system/ServiceNotify.h"
#include "system/StopRequest.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;
using namespace ConsoleTest;

namespace {

// Far beyond the wait a stop should take: a step still waiting for its limit
// would fail with a time-out instead of ending with StopRequested.
constexpr auto LongLimit = 60s;

// Requests the stop from a thread of its own after a short while, and clears
// it again at the end of the test.
class StopLater
{
public:
    explicit StopLater(std::chrono::milliseconds after = 300ms)
        : m_thread([after] {
              std::this_thread::sleep_for(after);
              StopRequest::request();
          })
    {}
    ~StopLater()
    {
        m_thread.join();
        StopRequest::clearForTests();
    }
    StopLater(const StopLater&) = delete;
    StopLater& operator=(const StopLater&) = delete;

private:
    std::thread m_thread;
};

template <typename Call> bool endsWithStop(Call&& call)
{
    try {
        call();
    } catch (const StopRequested&) {
        return true;
    } catch (const std::exception& other) {
        qWarning("ended with: %s", other.what());
    }
    return false;
}

#ifdef Q_OS_LINUX
// A datagram socket in place of systemd's notify socket.
class NotifyReceiver
{
public:
    explicit NotifyReceiver(const QByteArray& name) : m_fd(::socket(AF_UNIX, SOCK_DGRAM, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (name.startsWith('@'))
            address.sun_path[0] = '\0';
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()));
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }
    ~NotifyReceiver() { ::close(m_fd); }
    NotifyReceiver(const NotifyReceiver&) = delete;
    NotifyReceiver& operator=(const NotifyReceiver&) = delete;

    bool bound() const { return m_bound; }
    QByteArray receive()
    {
        char buffer[4096];
        const ssize_t size = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        return size < 0 ? QByteArray() : QByteArray(buffer, size);
    }

private:
    int m_fd;
    bool m_bound = false;
};
#endif

} // namespace

class TestStopRequest final : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { StopRequest::clearForTests(); }
    void greetingWaitEndsOnStop();
    void loginWaitEndsOnStop();
    void confirmationWaitEndsOnStop();
    void connectWaitEndsOnStop();
    void lookupWaitEndsOnStop();
    void nothingIsWrittenAfterTheStop();
    void watcherHearsARequestFromAnotherThread();
    void notifyReachesTheSocket_data();
    void notifyReachesTheSocket();
    void watchdogPeriodIsReadFromTheEnvironment();
};

void TestStopRequest::greetingWaitEndsOnStop()
{
    PracticeConsole server;
    QVERIFY(server.start({"--no-greeting"}, QStringLiteral("pw")));
    RconConnection console;
    ConsoleTimeouts timeouts;
    timeouts.connect = timeouts.greeting = timeouts.login = LongLimit;
    console.setEndpoint(server.host(), server.port());
    console.setTimeouts(timeouts);
    TMD5 md5;
    const StopLater stop;
    QVERIFY(endsWithStop([&] { console.openAndLogIn(QStringLiteral("pw"), md5); }));
    QVERIFY(!console.Connected());
}

void TestStopRequest::loginWaitEndsOnStop()
{
    PracticeConsole server;
    QVERIFY(server.start({"--silent-login"}, QStringLiteral("pw")));
    RconConnection console;
    ConsoleTimeouts timeouts;
    timeouts.login = LongLimit;
    console.setEndpoint(server.host(), server.port());
    console.setTimeouts(timeouts);
    TMD5 md5;
    const StopLater stop(500ms);
    QVERIFY(endsWithStop([&] { console.openAndLogIn(QStringLiteral("pw"), md5); }));
}

void TestStopRequest::confirmationWaitEndsOnStop()
{
    PracticeConsole server;
    QVERIFY(server.start({"--answer-delay-ms", "120000"}, QStringLiteral("pw")));
    RconConnection console;
    ConsoleTimeouts timeouts = roomyTimeouts();
    timeouts.answer = LongLimit;
    prepare(console, server, timeouts);
    TMD5 md5;
    console.openAndLogIn(QStringLiteral("pw"), md5);
    const StopLater stop;
    QVERIFY(endsWithStop([&] { console.say(QStringLiteral("waits for its answer")); }));
    QVERIFY(server.waitForSays(1));
}

void TestStopRequest::connectWaitEndsOnStop()
{
#ifdef Q_OS_LINUX
    // A listener whose queue is full and that never accepts: the kernel drops
    // further connection requests, so a connect waits for its limit.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 0) == 0);
    socklen_t length = sizeof address;
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const quint16 port = ntohs(address.sin_port);
    std::vector<std::unique_ptr<TcpClient>> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<TcpClient>(programStopCheck()));
        fillers.back()->setEndpoint(QStringLiteral("127.0.0.1"), port);
        try {
            fillers.back()->connectToServer(300ms);
        } catch (const VbError&) {
            break; // the queue is full
        }
    }
    TcpClient client{programStopCheck()};
    client.setEndpoint(QStringLiteral("127.0.0.1"), port);
    const StopLater stop;
    QVERIFY(endsWithStop([&] { client.connectToServer(LongLimit); }));
    QVERIFY(!client.connected());
    fillers.clear();
    ::close(listener);
#else
    QSKIP("needs a listener with a full queue (Linux)");
#endif
}

void TestStopRequest::lookupWaitEndsOnStop()
{
    std::atomic<bool> released{false};
    const ScopedHostLookup stalled([&released](const std::string&) {
        while (!released)
            std::this_thread::sleep_for(10ms);
        return HostLookupAnswer{{"127.0.0.1"}, {}};
    });
    {
        const StopLater stop;
        QVERIFY(endsWithStop([] {
            lookUpHost(QStringLiteral("stalled.example"), QDeadlineTimer(60000),
                       programStopCheck());
        }));
    }
    released = true;
    // The worker leaves the stalled lookup before the next test needs it.
    QTest::qWait(100);
}

void TestStopRequest::nothingIsWrittenAfterTheStop()
{
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("pw")));
    RconConnection console;
    prepare(console, server);
    TMD5 md5;
    console.openAndLogIn(QStringLiteral("pw"), md5);
    const ClearStopRequest clear;
    StopRequest::request();
    QVERIFY(endsWithStop([&] { console.say(QStringLiteral("never sent")); }));
    // A later login must not send either.
    RconConnection second;
    prepare(second, server);
    QVERIFY(endsWithStop([&] { second.openAndLogIn(QStringLiteral("pw"), md5); }));
    QTest::qWait(300);
    QVERIFY(server.says().isEmpty());
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 1);
}

void TestStopRequest::watcherHearsARequestFromAnotherThread()
{
    StopWatcher watcher;
    QSignalSpy heard(&watcher, &StopWatcher::stopRequested);
    QTest::qWait(100);
    QCOMPARE(heard.count(), 0);
    {
        const StopLater stop(50ms);
        QVERIFY(heard.wait(5000));
    }
    QTest::qWait(100);
    QCOMPARE(heard.count(), 1); // once, however often it is looked at
}

void TestStopRequest::notifyReachesTheSocket_data()
{
    QTest::addColumn<bool>("abstract");
    QTest::newRow("path") << false;
    QTest::newRow("abstract namespace") << true;
}

void TestStopRequest::notifyReachesTheSocket()
{
#ifdef Q_OS_LINUX
    QFETCH(bool, abstract);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray name =
        abstract ? "@vaskel-test-" + QByteArray::number(QCoreApplication::applicationPid())
                 : QFile::encodeName(dir.filePath(QStringLiteral("notify")));
    NotifyReceiver receiver(name);
    QVERIFY(receiver.bound());
    qputenv("NOTIFY_SOCKET", name);
    const bool sent = ServiceNotify::send("READY=1\nSTATUS=Broadcasting");
    qunsetenv("NOTIFY_SOCKET");
    QVERIFY(sent);
    QCOMPARE(receiver.receive(), QByteArray("READY=1\nSTATUS=Broadcasting"));
    // Without the variable nothing is sent.
    QVERIFY(!ServiceNotify::send("READY=1"));
#else
    QSKIP("the notify protocol is Linux only");
#endif
}

void TestStopRequest::watchdogPeriodIsReadFromTheEnvironment()
{
#ifdef Q_OS_LINUX
    qputenv("WATCHDOG_USEC", "180000000");
    qunsetenv("WATCHDOG_PID");
    QCOMPARE(ServiceNotify::watchdogPeriod(), std::optional(std::chrono::microseconds(180000000)));
    // Meant for another process: not ours to feed.
    qputenv("WATCHDOG_PID", "1");
    QCOMPARE(ServiceNotify::watchdogPeriod(), std::nullopt);
    qputenv("WATCHDOG_PID", QByteArray::number(QCoreApplication::applicationPid()));
    QVERIFY(ServiceNotify::watchdogPeriod().has_value());
    qunsetenv("WATCHDOG_USEC");
    qunsetenv("WATCHDOG_PID");
    QCOMPARE(ServiceNotify::watchdogPeriod(), std::nullopt);
#else
    QSKIP("the watchdog is Linux only");
#endif
}

QTEST_GUILESS_MAIN(TestStopRequest)
#include "tst_stoprequest.moc"
