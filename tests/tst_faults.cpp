// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The broadcast run of the main window against a practice console that acts
// out one fault of a server or a network per row. Every row must end in one of
// two ways, within the time limits: stopped with exactly one "Connection
// failure - Check Settings" box, or, where the fault heals, still broadcasting
// with every line received in rotation order. Neither way may lose the message
// list or the settings. Ticks are driven by calling the timer handler.

#include "ConnectionProbe.h"
#include "MainWindowFixture.h"
#include "MessageBoxRecorder.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/MultiLinePause.h"
#include "settings/Paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString Failure = QStringLiteral("Connection failure - Check Settings");
const QString Password = QStringLiteral("pw");
const QByteArray SettingsBytes = "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=6711\r\n"
                                 "[Bellcast]\r\nInterval=15 minutes\r\nMulti=0\r\n";
const QByteArray MessagesBytes = "first\r\nsecond\r\nthird";

// The limits every row runs with, short so that a failing row fails fast.
constexpr auto ConnectLimit = 2000ms;
constexpr auto LoginLimit = 1500ms;
constexpr auto WriteLimit = 1500ms;
constexpr auto AnswerLimit = 1500ms;
// What a tick may take beyond the limit that applies to it: scheduling noise on
// a busy machine, not a second time limit.
constexpr qint64 SlackMs = 1500;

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

// The resident memory of this process, or -1 where the system does not say.
qint64 residentBytes()
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line; !(line = status.readLine()).isEmpty();) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
#endif
    return -1;
}

// "line 1" ... "line n", one per line.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

// Enough text that one multi-mode pass writes far more than a socket buffer
// holds: every paragraph wraps into several display lines.
QString bulkyLines()
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("bulk %1 ").arg(i) +
                     QStringLiteral("words to fill a buffer ").repeated(8);
    return lines.join(u'\n');
}

// One fault: how the practice console acts it out, the run's settings, and
// how it must end. Most rows set only what differs from a three-line list in
// single mode that fails at the first tick.
struct FaultRow
{
    QStringList serverArgs{};
    bool listening = true; // false: the port is closed again before the run
    QString host{};        // empty: the practice console's
    QString password = Password;
    int greetingLimitMs = 1500;
    QString memo{}; // null: three numbered lines
    bool multi = false;
    int ticks = 1;
    int restartAfterTick = 0; // 0: never
    int freezeAfterTick = 0;  // SIGSTOP the server after that tick; 0: never
    bool heals = false;
    int limitMs = 0; // the limit that bounds the slowest tick
    bool flatMemory = false;
};

} // namespace

Q_DECLARE_METATYPE(FaultRow)

class TestFaults final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void faultEndsStoppedOrHeals_data();
    void faultEndsStoppedOrHeals();

private:
    bool awaitSays(int count, int timeoutMs = 3000)
    {
        return spinUntilSays(*m_server, count, timeoutMs);
    }

    std::unique_ptr<MainWindowFixture> m_window;
    TForm1* m_form = nullptr;
    MessageBoxRecorder* m_boxes = nullptr;
    std::unique_ptr<PracticeConsole> m_server;
};

void TestFaults::init()
{
    m_window = std::make_unique<MainWindowFixture>(MainWindowOptions{.dialogs = false});
    QVERIFY(m_window->startDir().isValid());
    writeBytes(SettingsPath(), SettingsBytes);
    writeBytes(MessagesPath(), MessagesBytes);
    m_boxes = &m_window->boxes();
    QVERIFY(m_window->show());
    m_form = m_window->form();
}

void TestFaults::cleanup()
{
    m_form = nullptr;
    m_boxes = nullptr;
    m_window.reset();
    m_server.reset();
}

void TestFaults::faultEndsStoppedOrHeals_data()
{
    QTest::addColumn<FaultRow>("row");

    const auto add = [](const char* name, FaultRow row) { QTest::newRow(name) << row; };
    const int connect = int(ConnectLimit.count());
    const int login = int(LoginLimit.count());
    const int write = int(WriteLimit.count());
    const int answer = int(AnswerLimit.count());
    // An unconfirmed first line on a kept connection, then one more login.
    const int retry = answer + 1500;

    add("connection refused", {.listening = false, .limitMs = connect});
    add("host name that does not resolve", {.host = "no such host", .limitMs = connect});
    add("accepts and never greets", {.serverArgs = {"--no-greeting"}, .limitMs = 1500});
    add("greeting byte by byte over 5 s, within the limit",
        {.serverArgs = {"--greeting-bytewise-ms", "5000"},
         .greetingLimitMs = 8000,
         .ticks = 4,
         .heals = true,
         .limitMs = 8000});
    add("greeting byte by byte over 5 s, beyond the limit",
        {.serverArgs = {"--greeting-bytewise-ms", "5000"},
         .greetingLimitMs = 2000,
         .limitMs = 2000});
    add("64 KiB greeting of garbage",
        {.serverArgs = {"--garbage-greeting", "65536"}, .limitMs = 1500});
    add("reset during the greeting", {.serverArgs = {"--reset-during-greeting"}, .limitMs = 1500});
    add("wrong password, server closes", {.password = "wrong", .limitMs = login});
    add("wrong password, server keeps the connection",
        {.serverArgs = {"--keep-open-after-failed-login"}, .password = "wrong", .limitMs = login});
    add("login never answered", {.serverArgs = {"--silent-login"}, .limitMs = login});
    add("server closes right after the login",
        {.serverArgs = {"--close-after-login"}, .ticks = 3, .limitMs = login});
    add("server restarted between ticks",
        {.ticks = 7, .restartAfterTick = 2, .heals = true, .limitMs = connect});
    add("server restarted between multi-mode passes",
        {.multi = true, .ticks = 3, .restartAfterTick = 1, .heals = true, .limitMs = connect});
    add("server stops reading, writes block", {.serverArgs = {"--stop-reading"},
                                               .memo = bulkyLines(),
                                               .multi = true,
                                               .ticks = 100,
                                               .limitMs = std::max(write, answer)});
    // An answer of text is a refusal, however long: read no further than a say's answer can be.
    add("server answers every say with 64 KiB",
        {.serverArgs = {"--flood-replies"}, .ticks = 3, .limitMs = answer});
    add("server refuses the say",
        {.serverArgs = {"--refuse-says", "unknown command"}, .ticks = 3, .limitMs = answer});
    add("server hangs after a say",
        {.serverArgs = {"--hang-after-says", "1"}, .ticks = 3, .limitMs = retry});
    add("server process frozen after the first tick",
        {.ticks = 3, .freezeAfterTick = 1, .limitMs = retry});
    add("server hangs in a multi-mode pass",
        {.serverArgs = {"--hang-after-says", "2"}, .multi = true, .ticks = 2, .limitMs = answer});
    add("every connection dropped silently after a say",
        {.serverArgs = {"--drop-silently-after-says", "1"},
         .ticks = 4,
         .heals = true,
         .limitMs = retry});
    add("server answers slowly, within the limit", {.serverArgs = {"--answer-delay-ms", "500"},
                                                    .multi = true,
                                                    .ticks = 2,
                                                    .heals = true,
                                                    .limitMs = 3 * 500});
}

void TestFaults::faultEndsStoppedOrHeals()
{
    QFETCH(FaultRow, row);
    const QStringList& serverArgs = row.serverArgs;
    const QString& host = row.host;
    const QString& password = row.password;
    const QString memo = row.memo.isNull() ? numberedLines(3) : row.memo;
    const bool multi = row.multi;
    const int ticks = row.ticks;
    const int restartAfterTick = row.restartAfterTick;
    const bool heals = row.heals;
    const int limitMs = row.limitMs;
    const bool flatMemory = row.flatMemory;

    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start(serverArgs, Password));
    if (!row.listening)
        m_server->stop();

    ConsoleTimeouts timeouts;
    timeouts.connect = ConnectLimit;
    timeouts.greeting = std::chrono::milliseconds(row.greetingLimitMs);
    timeouts.login = LoginLimit;
    timeouts.write = WriteLimit;
    timeouts.answer = AnswerLimit;
    m_form->IdTCPClient1->setTimeouts(timeouts);
    const ScopedMultiLinePause noPause(0ms);

    m_window->state().LoginSettings.HostIP = host.isEmpty() ? m_server->host() : host;
    m_window->state().LoginSettings.RconPort = QString::number(m_server->port());
    m_window->state().LoginSettings.RconPassword = password;
    const TLoginSettings settingsBefore = m_window->state().LoginSettings;
    m_form->Memo1->setPlainText(memo);
    m_form->CheckBox1->setChecked(multi);
    m_form->ComboBox1->setCurrentIndex(4); // 15 minutes: the real timer stays out of the way
    m_form->StartBroadcast();

    const QStringList lines = memo.split(u'\n');
    QStringList expectedSays;
    qint64 slowestTickMs = 0;
    qint64 residentAfterWarmUp = -1;
    qint64 mostRepliesHeld = 0;
    int ticked = 0;
    for (int tick = 1; tick <= ticks && m_form->isRunning(); ++tick) {
        if (restartAfterTick > 0 && tick == restartAfterTick + 1) {
            QVERIFY(m_server->restart());
            // Between ticks the event loop runs for a minute or more; that is
            // when the client sees the old connection close.
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->IdTCPClient1->Connected(), 3000);
        }

        if (row.freezeAfterTick > 0 && tick == row.freezeAfterTick + 1)
            QVERIFY(m_server->freeze());

        QElapsedTimer clock;
        clock.start();
        m_form->Timer1Timer();
        slowestTickMs = std::max(slowestTickMs, clock.elapsed());
        ++ticked;

        if (!m_form->isRunning())
            continue;
        if (!heals) {
            // A minute or more passes between ticks, with the event loop running.
            QTest::qWait(50);
            continue;
        }
        // Rotation order: single mode one line a tick, multi mode every line.
        for (int i = 0; i < (multi ? lines.size() : 1); ++i)
            expectedSays << lines[expectedSays.size() % lines.size()];
        QVERIFY2(awaitSays(int(expectedSays.size())), "a say did not arrive");
        mostRepliesHeld = std::max(mostRepliesHeld, pendingReplyBytes(*m_form->IdTCPClient1));
        if (tick == 20)
            residentAfterWarmUp = residentBytes();
    }
    qInfo("%d ticks, the slowest %lld ms", ticked, static_cast<long long>(slowestTickMs));
    if (row.freezeAfterTick > 0) {
        // Woken up, it may run the one line it had taken in, but no burst.
        QVERIFY(m_server->thaw());
        QTest::qWait(500);
        QVERIFY(m_server->says().size() <= row.freezeAfterTick + 1);
    }

    QVERIFY2(slowestTickMs <= limitMs + SlackMs, "a tick outlasted its time limit");
    if (heals) {
        QVERIFY(m_form->isRunning());
        QVERIFY(m_boxes->texts.isEmpty());
        QCOMPARE(ticked, ticks);
        QCOMPARE(m_server->says(), expectedSays);
    } else {
        QVERIFY2(!m_form->isRunning(), "the fault did not stop the run");
        QCOMPARE(m_boxes->texts, QStringList{Failure});
        QVERIFY(!m_form->Timer1->isActive());
        QVERIFY(!m_form->IdTCPClient1->Connected());
    }

    if (flatMemory) {
        qInfo("most reply bytes held at once: %lld", static_cast<long long>(mostRepliesHeld));
        QVERIFY(mostRepliesHeld < 64 * 1024);
        const qint64 residentAtEnd = residentBytes();
        if (residentAfterWarmUp > 0 && residentAtEnd > 0) {
            qInfo("resident memory after warm-up %lld KiB, at the end %lld KiB",
                  static_cast<long long>(residentAfterWarmUp / 1024),
                  static_cast<long long>(residentAtEnd / 1024));
            // The sanitizer holds freed memory back on purpose, so growth means nothing there.
            if (!UnderAddressSanitizer)
                QVERIFY(residentAtEnd - residentAfterWarmUp < 1024 * 1024);
        }
    }

    // The run never touches what the user keeps.
    QCOMPARE(m_form->Memo1->toPlainText(), memo);
    QCOMPARE(m_window->state().LoginSettings.HostIP, settingsBefore.HostIP);
    QCOMPARE(m_window->state().LoginSettings.RconPort, settingsBefore.RconPort);
    QCOMPARE(m_window->state().LoginSettings.RconPassword, settingsBefore.RconPassword);
    QCOMPARE(readBytes(SettingsPath()), SettingsBytes);
    QCOMPARE(readBytes(MessagesPath()), MessagesBytes);
}

VB_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
