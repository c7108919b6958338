// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Weeks of broadcasting, compressed: thousands of ticks against the practice
// console, which closes the connection after every 500 say commands (or drops
// it without a word, so the next tick's first line goes unconfirmed and is
// sent again on a new connection), so the run reconnects again and again. Every line must arrive
// once and in rotation order, and neither memory nor file descriptors may grow. Ticks are driven by
// calling the timer handler; the event loop runs between them as it would in
// the minutes between real ticks.

#include "MainWindowFixture.h"
#include "MessageBoxRecorder.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/MultiLinePause.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int SaysPerConnection = 500;
// Memory may settle during the first connections (caches, allocator pools);
// from then on it must stay flat.
constexpr int WarmUpConnections = 2;
constexpr qint64 AllowedGrowthBytes = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

struct Footprint
{
    qint64 residentBytes = -1; // -1: the system does not say
    qint64 openDescriptors = -1;
};

Footprint footprint()
{
    Footprint now;
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (QByteArray line; !(line = status.readLine()).isEmpty();) {
            if (line.startsWith("VmRSS:"))
                now.residentBytes = line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    now.openDescriptors = QDir(QStringLiteral("/proc/self/fd"))
                              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                              .size();
#endif
    return now;
}

} // namespace

class TestSoak final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void soak_data();
    void soak();

private:
    bool awaitSays(int count, int timeoutMs = 10000)
    {
        return spinUntilSays(*m_server, count, timeoutMs);
    }

    std::unique_ptr<MainWindowFixture> m_window;
    TForm1* m_form = nullptr;
    MessageBoxRecorder* m_boxes = nullptr;
    std::unique_ptr<PracticeConsole> m_server;
};

void TestSoak::init()
{
    m_window = std::make_unique<MainWindowFixture>(MainWindowOptions{.dialogs = false});
    QVERIFY(m_window->startDir().isValid());
    m_boxes = &m_window->boxes();
    QVERIFY(m_window->show());
    m_form = m_window->form();
}

void TestSoak::cleanup()
{
    m_form = nullptr;
    m_boxes = nullptr;
    m_window.reset();
    m_server.reset();
}

void TestSoak::soak_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("silentDrop"); // the server drops instead of closing

    // Seven lines: the rotation does not line up with the reconnects, so it
    // must carry on where it stood across each of them.
    QTest::newRow("single mode") << false << 7 << 10000 << false;
    // Five lines: every 500th say ends a pass, where the server then closes.
    QTest::newRow("multi mode, 1 ms pause") << true << 5 << 2000 << false;
    QTest::newRow("single mode, connections dropped silently") << false << 7 << 5000 << true;
}

void TestSoak::soak()
{
    QFETCH(bool, multi);
    QFETCH(int, lines);
    QFETCH(int, ticks);
    QFETCH(bool, silentDrop);

    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start({silentDrop ? "--drop-silently-after-says" : "--close-after-says",
                             QString::number(SaysPerConnection)}));
    m_window->state().LoginSettings.HostIP = m_server->host();
    m_window->state().LoginSettings.RconPort = QString::number(m_server->port());
    ConsoleTimeouts timeouts;
    timeouts.connect = 2000ms;
    timeouts.greeting = 2000ms;
    timeouts.login = 2000ms;
    timeouts.write = 2000ms;
    // A dropped connection costs the next tick one wait for a confirmation.
    timeouts.answer = silentDrop ? 300ms : 2000ms;
    m_form->IdTCPClient1->setTimeouts(timeouts);
    const ScopedMultiLinePause pause(1ms);

    QStringList texts;
    for (int i = 1; i <= lines; ++i)
        texts << QStringLiteral("soak line %1 of %2").arg(i).arg(lines);
    m_form->Memo1->setPlainText(texts.join(u'\n'));
    m_form->CheckBox1->setChecked(multi);
    m_form->ComboBox1->setCurrentIndex(4); // 15 minutes: the real timer stays out of the way
    m_form->StartBroadcast();

    const int saysPerTick = multi ? lines : 1;
    const int ticksPerConnection = SaysPerConnection / saysPerTick;
    qint64 saysChecked = 0;
    Footprint afterWarmUp;
    QElapsedTimer clock;
    clock.start();

    for (int tick = 1; tick <= ticks; ++tick) {
        m_form->Timer1Timer();
        QVERIFY2(m_form->isRunning(), qPrintable(QStringLiteral("stopped at tick %1").arg(tick)));
        // Reads the server's report as it comes, and the client's replies.
        QCoreApplication::processEvents();
        if (tick % ticksPerConnection != 0 && tick != ticks)
            continue;

        // A connection's worth: every line once, in rotation order.
        const int expectedCount = (tick - 1) % ticksPerConnection * saysPerTick + saysPerTick;
        QVERIFY(awaitSays(expectedCount));
        const QStringList received = m_server->says();
        QCOMPARE(received.size(), expectedCount);
        for (int i = 0; i < expectedCount; ++i)
            QCOMPARE(received[i], texts[(saysChecked + i) % lines]);
        saysChecked += expectedCount;
        if (tick == ticks)
            break;

        QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 1);
        if (!silentDrop) {
            // The server closes after its 500th say; the event loop between ticks
            // lets the client see that before the next tick, which reconnects.
            QVERIFY(m_server->waitForEvent(QStringLiteral("disconnected")));
            QTRY_VERIFY(!m_form->IdTCPClient1->Connected());
            QCOMPARE(m_server->events().first(), QStringLiteral("connected"));
            QCOMPARE(m_server->events().at(1), QStringLiteral("login ok"));
        }
        m_server->clearEvents();

        if (tick == WarmUpConnections * ticksPerConnection)
            afterWarmUp = footprint();
    }
    // Compared with the warm-up's closed connection, not counting the one still open.
    m_form->StopBroadcast();
    QTRY_VERIFY(!m_form->IdTCPClient1->Connected());
    const Footprint atEnd = footprint();
    const qint64 elapsedMs = clock.elapsed();

    QVERIFY(m_boxes->texts.isEmpty());
    QCOMPARE(saysChecked, qint64(ticks) * saysPerTick);
    qInfo("%d ticks, %lld says, %d connections in %lld ms (%.0f ticks/s)", ticks,
          static_cast<long long>(saysChecked), int(saysChecked / SaysPerConnection),
          static_cast<long long>(elapsedMs), ticks * 1000.0 / std::max<qint64>(elapsedMs, 1));

    if (afterWarmUp.residentBytes < 0 || atEnd.residentBytes < 0)
        QSKIP("This system does not report resident memory and open descriptors.");
    qInfo("resident memory after warm-up %lld KiB, at the end %lld KiB; open descriptors %lld, "
          "then %lld",
          static_cast<long long>(afterWarmUp.residentBytes / 1024),
          static_cast<long long>(atEnd.residentBytes / 1024),
          static_cast<long long>(afterWarmUp.openDescriptors),
          static_cast<long long>(atEnd.openDescriptors));
    QVERIFY(atEnd.openDescriptors <= afterWarmUp.openDescriptors);
    // The sanitizer holds freed memory back on purpose, so growth means nothing there.
    if (!UnderAddressSanitizer)
        QVERIFY(atEnd.residentBytes - afterWarmUp.residentBytes < AllowedGrowthBytes);
}

VB_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
