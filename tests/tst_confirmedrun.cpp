// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The broadcast run with confirmed lines, against the practice console: a
// frozen or hung server stops the run with the failure box within the time
// limits and gets no burst of lines when it wakes; a connection that died
// between ticks costs no line; a refused line is reported with the server's
// words in the log; multi mode keeps its rhythm however slowly lines are
// confirmed; and both modes send the same bytes. Ticks are driven by calling
// the timer handler.

#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/MultiLinePause.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString Failure = QStringLiteral("Connection failure - Check Settings");
const QString Password = QStringLiteral("run-pw");
constexpr auto Limit = 1500ms; // every step's limit in these tests
// What a tick may take beyond its limits: scheduling noise, not a time limit.
constexpr qint64 SlackMs = 2000;

} // namespace

class TestConfirmedRun final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frozenServerStopsTheRunWithoutBurst_data();
    void frozenServerStopsTheRunWithoutBurst();
    void frozenServerIsReportedAboutOneLimitAfterTheTick();
    void connectionDeadBetweenTicksCostsNoLine_data();
    void connectionDeadBetweenTicksCostsNoLine();
    void refusedLineIsReportedWithTheServersWords();
    void multiModeKeepsItsRhythmWithSlowConfirmations();
    void bothModesSendTheSameBytes();

private:
    void startServer(const QStringList& args);
    void startRun(const QStringList& lines, bool multi);

    std::unique_ptr<MainWindowFixture> m_window;
    TForm1* m_form = nullptr;
    std::unique_ptr<PracticeConsole> m_server;
};

void TestConfirmedRun::init()
{
    m_window = std::make_unique<MainWindowFixture>(MainWindowOptions{.dialogs = false});
    QVERIFY(m_window->startDir().isValid());
    QVERIFY(m_window->show());
    m_form = m_window->form();
    ConsoleTimeouts timeouts;
    timeouts.connect = Limit;
    timeouts.greeting = Limit;
    timeouts.login = Limit;
    timeouts.write = Limit;
    timeouts.answer = Limit;
    m_form->IdTCPClient1->setTimeouts(timeouts);
}

void TestConfirmedRun::cleanup()
{
    m_form = nullptr;
    m_window.reset();
    m_server.reset();
}

void TestConfirmedRun::startServer(const QStringList& args)
{
    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start(args, Password));
    m_window->state().LoginSettings.HostIP = m_server->host();
    m_window->state().LoginSettings.RconPort = QString::number(m_server->port());
    m_window->state().LoginSettings.RconPassword = Password;
}

void TestConfirmedRun::startRun(const QStringList& lines, bool multi)
{
    m_form->Memo1->setPlainText(lines.join(u'\n'));
    m_form->CheckBox1->setChecked(multi);
    m_form->ComboBox1->setCurrentIndex(4); // 15 minutes: the real timer stays out of the way
    m_form->StartBroadcast();
}

void TestConfirmedRun::frozenServerStopsTheRunWithoutBurst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("freeze");

    QTest::newRow("process frozen (SIGSTOP)") << QStringList{} << true;
    QTest::newRow("console hung") << QStringList{"--hang-after-says", "1"} << false;
    // The new login works; the line sent again gets its full limit, as any line.
    QTest::newRow("console logs in, runs nothing")
        << QStringList{"--unconfirmed-after-says", "1"} << false;
}

void TestConfirmedRun::frozenServerStopsTheRunWithoutBurst()
{
    QFETCH(QStringList, args);
    QFETCH(bool, freeze);
#ifndef Q_OS_UNIX
    if (freeze)
        QSKIP("Freezing a process takes SIGSTOP");
#endif
    startServer(args);
    startRun({"a", "b", "c"}, false);
    m_form->Timer1Timer();
    QVERIFY(m_server->waitForSays(1));
    if (freeze)
        QVERIFY(m_server->freeze());
    QTest::qWait(50); // the event loop runs between ticks

    QElapsedTimer clock;
    clock.start();
    m_form->Timer1Timer();
    const qint64 tickMs = clock.elapsed();
    qInfo("the tick into the frozen server took %lld ms", static_cast<long long>(tickMs));
    QCOMPARE(m_window->boxes().texts, QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QVERIFY(!m_form->IdTCPClient1->Connected());
    // The unconfirmed line, then one login that gets no greeting (or the
    // line once more on a new connection, unconfirmed again).
    QVERIFY(tickMs <= 2 * Limit.count() + SlackMs);
    QVERIFY(m_server->events().count(QStringLiteral("unconfirmed say b")) <= 2);

    // Woken up, it may still run the one line it had taken in, never more.
    m_server->thaw();
    QTest::qWait(1000);
    const QStringList says = m_server->says();
    qInfo("the server has run: %s", qPrintable(says.join(u',')));
    QVERIFY2(says == QStringList{"a"} || says == (QStringList{"a", "b"}),
             qPrintable(says.join(u',')));
}

void TestConfirmedRun::frozenServerIsReportedAboutOneLimitAfterTheTick()
{
#ifndef Q_OS_UNIX
    QSKIP("Freezing a process takes SIGSTOP");
#endif
    // A frozen server's kernel still accepts the new connection of the retry; the
    // short retry limits keep that from costing a second full limit.
    constexpr auto Answer = 4000ms;
    constexpr auto Retry = 300ms;
    ConsoleTimeouts timeouts = m_form->IdTCPClient1->timeouts();
    timeouts.greeting = Answer;
    timeouts.answer = Answer;
    timeouts.retry = Retry;
    m_form->IdTCPClient1->setTimeouts(timeouts);
    startServer({});
    startRun({"a", "b"}, false);
    m_form->Timer1Timer();
    QVERIFY(m_server->waitForSays(1));
    QVERIFY(m_server->freeze());
    QTest::qWait(50);

    QElapsedTimer clock;
    clock.start();
    m_form->Timer1Timer();
    const qint64 tickMs = clock.elapsed();
    m_server->thaw();
    qInfo("the tick into the frozen server took %lld ms", static_cast<long long>(tickMs));
    QCOMPARE(m_window->boxes().texts, QStringList{Failure});
    // Two full limits would be 8000 ms.
    QVERIFY2(tickMs < Answer.count() + Retry.count() + SlackMs,
             qPrintable(QString::number(tickMs)));
}

void TestConfirmedRun::connectionDeadBetweenTicksCostsNoLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("restart");

    QTest::newRow("server restarted") << QStringList{} << true;
    QTest::newRow("dropped silently on the server's side")
        << QStringList{"--drop-silently-after-says", "1"} << false;
}

void TestConfirmedRun::connectionDeadBetweenTicksCostsNoLine()
{
    QFETCH(QStringList, args);
    QFETCH(bool, restart);

    startServer(args);
    startRun({"a", "b", "c"}, false);
    m_form->Timer1Timer();
    QVERIFY(m_server->waitForEventBlocking(QStringLiteral("say a")));
    if (restart)
        QVERIFY(m_server->restart()); // so quickly that the client has not seen the close
    QVERIFY(m_form->IdTCPClient1->Connected());

    m_form->Timer1Timer();
    QVERIFY(m_server->waitForSays(2));
    QTest::qWait(100);
    QCOMPARE(m_server->says(), (QStringList{"a", "b"}));
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 2);
    QVERIFY(m_window->boxes().texts.isEmpty());
    QVERIFY(m_form->isRunning());
}

void TestConfirmedRun::refusedLineIsReportedWithTheServersWords()
{
    startServer({"--refuse-says", "unknown command"});
    startRun({"a"}, false);
    QTest::ignoreMessage(
        QtCriticalMsg,
        QRegularExpression(
            QStringLiteral("127\\.0\\.0\\.1:%1 .*unknown command").arg(m_server->port())));
    m_form->Timer1Timer();
    QCOMPARE(m_window->boxes().texts, QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QVERIFY(m_server->says().isEmpty());
}

void TestConfirmedRun::multiModeKeepsItsRhythmWithSlowConfirmations()
{
    // Each confirmation takes 400 ms; the lines must still reach the server one
    // pause apart, not one pause plus the wait.
    constexpr int PauseMs = 1000;
    constexpr int AnswerDelayMs = 400;
    startServer({"--answer-delay-ms", QString::number(AnswerDelayMs), "--timestamps"});
    const ScopedMultiLinePause pause{std::chrono::milliseconds(PauseMs)};
    startRun({"one", "two", "three", "four"}, true);
    m_form->Timer1Timer();
    QVERIFY(m_window->boxes().texts.isEmpty());

    QList<double> arrivals;
    QVERIFY(QTest::qWaitFor(
        [&] {
            arrivals.clear();
            for (const QString& event : m_server->events()) {
                const qsizetype blank = event.indexOf(u' ');
                if (event.mid(blank + 1).startsWith(QLatin1String("say ")))
                    arrivals << event.left(blank).toDouble();
            }
            return arrivals.size() == 4;
        },
        5000));
    for (qsizetype i = 1; i < arrivals.size(); ++i) {
        const double spacing = arrivals[i] - arrivals[i - 1];
        qInfo("spacing %.1f ms", spacing);
        QVERIFY2(spacing >= PauseMs - 50 && spacing < PauseMs + AnswerDelayMs / 2,
                 qPrintable(QString::number(spacing)));
    }
}

void TestConfirmedRun::bothModesSendTheSameBytes()
{
    const QStringList lines{"plain words", "He said \"no camping\"", "back\\slash \\\" mix",
                            "  blanks around  ", QStringLiteral("Gr\u00fc\u00dfe, \u00e7a va?")};
    startServer({});
    const ScopedMultiLinePause pause(1ms);
    startRun(lines, false);
    for (qsizetype i = 0; i < lines.size(); ++i)
        m_form->Timer1Timer();
    QVERIFY(m_server->waitForSays(int(lines.size())));
    const QStringList single = m_server->says();
    m_form->StopBroadcast();
    m_server->clearEvents();

    startRun(lines, true);
    m_form->Timer1Timer();
    QVERIFY(m_server->waitForSays(int(lines.size())));
    QCOMPARE(m_server->says(), single);
    QCOMPARE(single, lines);
    QVERIFY(m_window->boxes().texts.isEmpty());
}

VB_TEST_MAIN(TestConfirmedRun)
#include "tst_confirmedrun.moc"
