// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The broadcast run of the main window against a practice console on loopback:
// start and stop, the interval, and what single and multi mode send. Ticks are
// driven by calling the timer handler (see tst_runfaults for failures).

#include "CoreSeams.h"
#include "GuiSeams.h"
#include "MemoLines.h"
#include "PracticeConsole.h"
#include "RunLogRecorder.h"
#include "RunTestBase.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"
#include "console/RconWire.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

class TestRun final : public RunTestBase
{
    Q_OBJECT
private slots:
    void startAndStopLockTheEditingControls();
    void startWithAWrongPasswordFailsAtOnce();
    void startLogsInAndTheFirstLineGoesOutOnThatConnection();
    void startAppliesTheChosenInterval_data();
    void startAppliesTheChosenInterval();

    void singleModeRotates();
    void singleModeWithOneLineRepeatsIt();
    void eachModeSendsTheLineInTheGamesCodePage_data();
    void eachModeSendsTheLineInTheGamesCodePage();
    void emptyListSendsNothingAndSaysWhy();
    void emptyLineIsCountedButNeverSent();
    void multiModeSendsEveryLineInOrder();
    void multiModeWithEmptyListOnlyLogsIn();
    void longLineGoesOutAsSeveralMessages();
    void longDisplayLinesAllReachAConsoleThatReadsAsTheGames();
};

void TestRun::startAndStopLockTheEditingControls()
{
    TForm1& f = *m_form;
    const QList<QObject*> editing{f.CheckBox1, f.Button1, f.Settings1, f.Memo1, f.ComboBox1};
    auto enabled = [](QObject* o) {
        if (auto* a = qobject_cast<QAction*>(o))
            return a->isEnabled();
        return qobject_cast<QWidget*>(o)->isEnabled();
    };

    f.Button2->click();
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
    QVERIFY(f.Timer1->isActive());
    QVERIFY(f.Info1->isEnabled());
    for (QObject* o : editing)
        QVERIFY2(!enabled(o), qPrintable(o->metaObject()->className()));

    f.Button2->click();
    QCOMPARE(f.Button2->text(), QStringLiteral("Start"));
    QVERIFY(!f.Timer1->isActive());
    for (QObject* o : editing)
        QVERIFY(enabled(o));
    QVERIFY(boxes().isEmpty());
}

void TestRun::startWithAWrongPasswordFailsAtOnce()
{
    startServer();
    state().LoginSettings.RconPassword = QStringLiteral("not the password");
    setLines(QStringLiteral("never sent"));
    // Fifteen minutes to the first tick: a box before then is the Start's.
    m_form->ComboBox1->setCurrentIndex(4);
    const RunLogRecorder log;
    RunLogRecorder::lines().clear();
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Timer1->interval(), 900000);
    QTRY_COMPARE_WITH_TIMEOUT(boxes(), QStringList{Failure}, 30000);
    QVERIFY(!m_form->isRunning());
    QCOMPARE(m_form->Button2->text(), QStringLiteral("Start"));
    QVERIFY(!m_form->Timer1->isActive());
    QVERIFY(m_server->waitForEvent(QStringLiteral("login failed")));
    QVERIFY(says().isEmpty());
    // The box's reason, in the log's words.
    const QStringList failed = RunLogRecorder::lines().filter(QStringLiteral(" failed: "));
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.constFirst().contains(QStringLiteral("password")),
             qPrintable(failed.constFirst()));
}

void TestRun::startLogsInAndTheFirstLineGoesOutOnThatConnection()
{
    startServer();
    setLines(QStringLiteral("first"));
    // Nothing chosen: the run keeps the timer's 5000 ms.
    m_form->ComboBox1->setCurrentIndex(-1);
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Timer1->interval(), 5000);
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok")));
    QVERIFY(m_form->IdTCPClient1->Connected());
    // The first tick comes one interval after Start, on the connection of the Start.
    QVERIFY(m_server->waitForSays(1, 30000));
    QVERIFY2(sinceStart.elapsed() >= 4900, qPrintable(QString::number(sinceStart.elapsed())));
    QCOMPARE(says(), QStringList{"first"});
    QCOMPARE(m_server->events().count(QStringLiteral("connected")), 1);
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 1);
    QVERIFY(boxes().isEmpty());
    QVERIFY(m_form->isRunning());
}

void TestRun::startAppliesTheChosenInterval_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("interval");
    QTest::newRow("nothing chosen keeps 5000 ms") << -1 << 5000;
    QTest::newRow("1 minute") << 0 << 60000;
    QTest::newRow("3 minutes") << 1 << 180000;
    QTest::newRow("5 minutes") << 2 << 300000;
    QTest::newRow("10 minutes") << 3 << 600000;
    QTest::newRow("15 minutes") << 4 << 900000;
}

void TestRun::startAppliesTheChosenInterval()
{
    QFETCH(int, row);
    QFETCH(int, interval);
    // Choosing from code does not apply the interval; Start does.
    m_form->ComboBox1->setCurrentIndex(row);
    QCOMPARE(m_form->Timer1->interval(), 5000);
    m_form->StartBroadcast();
    QCOMPARE(m_form->Timer1->interval(), interval);
    QCOMPARE(m_form->Timer1->timerType(), Qt::PreciseTimer);
    m_form->StopBroadcast();
}

void TestRun::singleModeRotates()
{
    startServer();
    setLines(QStringLiteral("first\nsecond\nthird"));
    m_form->StartBroadcast();
    for (int i = 0; i < 4; ++i)
        tick();
    QVERIFY(m_server->waitForSays(4, 5000));
    QCOMPARE(says(), (QStringList{"first", "second", "third", "first"}));
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 1); // the connection stays open

    // A new start begins at the first line again.
    m_form->StopBroadcast();
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(5, 5000));
    QCOMPARE(says().last(), QStringLiteral("first"));
    QVERIFY(boxes().isEmpty());
}

void TestRun::eachModeSendsTheLineInTheGamesCodePage_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");

    for (const bool multi : {false, true}) {
        const auto row = [multi](const char* name, const QString& typed, const QByteArray& sent) {
            QTest::addRow("%s, %s mode", name, multi ? "multi" : "single")
                << multi << typed << sent;
        };
        row("Latin-1 letters one byte each", QStringLiteral("Gr\u00fc\u00dfe"),
            QByteArray("Gr\xFC\xDF"
                       "e"));
        row("Cyrillic as its look-alike", QStringLiteral("\u0429\u0443\u043a\u0430, \u0401\u0436"),
            QByteArray("Shchuka, Yozh"));
        row("euro sign as a look-alike", QStringLiteral("Caf\u00e9 \u20ac 5"),
            QByteArray("Caf\xE9 EUR 5"));
        row("combining accent composed first", QStringLiteral("Cafe\u0301"), QByteArray("Caf\xE9"));
        // One display line, since soft hyphens take no room in the box, but
        // more bytes than the server takes: cut at 243 bytes with "Server: ".
        row("cut at the server's limit", QStringLiteral("x") + QString(300, QChar(0x00AD)),
            QByteArray("x") + QByteArray(234, '\xAD'));
    }
}

void TestRun::eachModeSendsTheLineInTheGamesCodePage()
{
    QFETCH(bool, multi);
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);

    startServer({QStringLiteral("--hex-says")});
    const ScopedMultiLinePause noPause(0ms);
    setLines(typed);
    m_form->CheckBox1->setChecked(multi);
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1, 5000));
    QCOMPARE(m_server->sayBytes(), QList<QByteArray>{sent});
    QVERIFY(boxes().isEmpty());
}

void TestRun::singleModeWithOneLineRepeatsIt()
{
    startServer();
    setLines(QStringLiteral("only"));
    m_form->StartBroadcast();
    for (int i = 0; i < 3; ++i) {
        tick();
        QCOMPARE(state().RotationState.LineIndex, 0);
    }
    QVERIFY(m_server->waitForSays(3, 5000));
    QCOMPARE(says(), (QStringList{"only", "only", "only"}));
}

void TestRun::emptyListSendsNothingAndSaysWhy()
{
    // An empty chat line is no message: a tick with no lines sends none, and the
    // log says why nothing went out.
    startServer();
    m_form->StartBroadcast();
    const QRegularExpression why(QStringLiteral("Nothing sent to .*the message list is empty"));
    QTest::ignoreMessage(QtWarningMsg, why);
    QTest::ignoreMessage(QtWarningMsg, why);
    tick();
    tick();
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok"), 5000));
    QTest::qWait(100);
    QVERIFY(says().isEmpty());
    QCOMPARE(state().RotationState.LineIndex, 0);
    QVERIFY(m_form->isRunning());
    QVERIFY(boxes().isEmpty());
}

void TestRun::emptyLineIsCountedButNeverSent()
{
    // An empty or blank line is no message: its tick sends nothing, and the
    // rotation moves on past it as past any line.
    startServer();
    setLines(QStringLiteral("first\n\n  \nlast"));
    m_form->StartBroadcast();
    for (int i = 0; i < 5; ++i)
        tick();
    QCOMPARE(state().RotationState.LineIndex, 1);
    QVERIFY(m_server->waitForSays(3, 5000));
    QCOMPARE(says(), (QStringList{"first", "last", "first"}));
    QVERIFY(m_form->isRunning());
    QVERIFY(boxes().isEmpty());
}

void TestRun::multiModeSendsEveryLineInOrder()
{
    startServer();
    setLines(QStringLiteral("one\ntwo\nthree\n")); // the trailing empty line is not a message
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();

    QElapsedTimer clock;
    clock.start();
    tick();
    const qint64 passMs = clock.elapsed();
    QVERIFY(m_server->waitForSays(3, 5000));
    QCOMPARE(says(), (QStringList{"one", "two", "three"}));
    // Three lines, each followed by the 3 s pause; generous upper bound only catches hangs.
    QVERIFY2(passMs >= 9000 && passMs < 20000, qPrintable(QString::number(passMs)));
    QCOMPARE(state().RotationState.LineIndex, 0);
    QVERIFY(m_form->isRunning());
    QVERIFY(boxes().isEmpty());
}

void TestRun::multiModeWithEmptyListOnlyLogsIn()
{
    startServer();
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForEvent(QStringLiteral("login ok"), 5000));
    QTest::qWait(100);
    QVERIFY(says().isEmpty());
    QVERIFY(m_form->IdTCPClient1->Connected());
    QVERIFY(boxes().isEmpty());
}

void TestRun::longLineGoesOutAsSeveralMessages()
{
    startServer();
    const QString longLine = QStringLiteral("word ").repeated(40).trimmed();
    setLines(longLine);
    m_form->StartBroadcast();
    tick();
    tick();
    QVERIFY(m_server->waitForSays(2, 5000));
    QVERIFY(state().RotationState.LineCount > 1);
    QVERIFY(longLine.startsWith(says().at(0)));
    QVERIFY(says().at(0).size() < longLine.size());
}

void TestRun::longDisplayLinesAllReachAConsoleThatReadsAsTheGames()
{
    // The practice console reads as the game's console does: 1024 bytes at a
    // time, cutting off a client that leaves more than 128 bytes of a line
    // pending. With --hex-says it reports the bytes it received, uncut.
    startServer({QStringLiteral("--hex-says")});
    const ScopedMultiLinePause noPause(0ms);
    // Display lines the box shows short that are long in bytes: a letter under
    // a stack of combining accents, a letter and invisible soft hyphens, and
    // words that wrap.
    setLines(QStringLiteral("a") + QString(600, QChar(0x0301)) + u'\n' + QStringLiteral("x") +
             QString(400, QChar(0x00AD)) + u'\n' + QStringLiteral("Щука ").repeated(60) + u'\n' +
             QStringLiteral("Grüße an alle!"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    tick();

    const QStringList lines = memoDisplayLines(*m_form->Memo1);
    QVERIFY(std::any_of(lines.begin(), lines.end(),
                        [](const QString& line) { return line.toUtf8().size() > 1024; }));
    QVERIFY(std::any_of(lines.begin(), lines.end(),
                        [](const QString& line) { return RconWire::sayText(line).cut; }));
    QList<QByteArray> expected;
    for (const QString& line : lines)
        expected += RconWire::sayText(line).bytes;
    QVERIFY(m_server->waitForSays(int(lines.size()), 5000));
    QCOMPARE(m_server->sayBytes(), expected);
    for (const QByteArray& bytes : m_server->sayBytes())
        QVERIFY(bytes.size() + 8 <= RconWire::MaxQuotedSayBytes);
    QCOMPARE(expected.first(), QByteArray("\xE1"));
    QVERIFY(!m_server->events().contains(QStringLiteral("disconnected")));
    QVERIFY(m_form->isRunning());
    QVERIFY(boxes().isEmpty());
}

VB_TEST_MAIN(TestRun)
#include "tst_run.moc"
