// The broadcast run of the main window against a practice console on loopback.
// Ticks are driven by calling the timer handler, so the tests do not wait for
// the interval; one test lets the real timer fire.

#include "MessageBoxRecorder.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

using namespace std::chrono_literals;

namespace {
const QString Failure = QStringLiteral("Connection failure - Check Settings");
const QString Password = QStringLiteral("s3cret pw");
} // namespace

class TestRun final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startAndStopLockTheEditingControls();
    void startAppliesTheChosenInterval_data();
    void startAppliesTheChosenInterval();

    void singleModeRotates();
    void singleModeWithOneLineRepeatsIt();
    void singleModeWithEmptyListSendsEmptyText();
    void multiModeSendsEveryLineInOrder();
    void multiModeWithEmptyListOnlyLogsIn();
    void longLineGoesOutAsSeveralMessages();

    void failureEndsStopped_data();
    void failureEndsStopped();
    void portTexts_data();
    void portTexts();

    void serverClosingBetweenTicksIsReconnected();
    void serverRestartedBetweenTicksKeepsRotation();
    void serverClosingDuringPassTakesFailurePath();
    void stopDuringPassEndsQuietly();
    void tickDueDuringPassIsSkipped();
    void realTimerFiresAfterOneInterval();

private:
    void startServer(const QStringList& extra = {}, const QString& password = Password);
    void setLines(const QString& text);
    void tick() { m_form->Timer1Timer(); }
    QStringList says() const { return m_server->says(); }
    void shortenTimeouts();

    std::unique_ptr<TempStartDir> m_startDir; // no settings files: defaults everywhere
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<PracticeConsole> m_server;
    std::unique_ptr<MessageBoxRecorder> m_recorder;
    const QStringList& boxes() const { return m_recorder->texts; }
};

void TestRun::init()
{
    m_recorder = std::make_unique<MessageBoxRecorder>();
    LoginSettings = TLoginSettings{};
    RotationState = TRotationState{};
    m_startDir = std::make_unique<TempStartDir>();
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCoreApplication::processEvents(); // the first activation loads the saved state
    shortenTimeouts();
}

void TestRun::cleanup()
{
    m_form.reset();
    Form1 = nullptr;
    m_startDir.reset();
    m_server.reset();
    m_recorder.reset();
}

void TestRun::shortenTimeouts()
{
    ConsoleTimeouts timeouts;
    timeouts.connect = 2000ms;
    timeouts.greeting = 1500ms;
    timeouts.login = 1500ms;
    timeouts.write = 1500ms;
    m_form->IdTCPClient1->setTimeouts(timeouts);
}

void TestRun::startServer(const QStringList& extra, const QString& password)
{
    m_server = std::make_unique<PracticeConsole>();
    QVERIFY(m_server->start(extra, password));
    LoginSettings.HostIP = QStringLiteral("127.0.0.1");
    LoginSettings.RconPort = QString::number(m_server->port());
    LoginSettings.RconPassword = password;
}

void TestRun::setLines(const QString& text)
{
    m_form->Memo1->setPlainText(text);
}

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

void TestRun::singleModeWithOneLineRepeatsIt()
{
    startServer();
    setLines(QStringLiteral("only"));
    m_form->StartBroadcast();
    for (int i = 0; i < 3; ++i) {
        tick();
        QCOMPARE(RotationState.LineIndex, 0);
    }
    QVERIFY(m_server->waitForSays(3, 5000));
    QCOMPARE(says(), (QStringList{"only", "only", "only"}));
}

void TestRun::singleModeWithEmptyListSendsEmptyText()
{
    startServer();
    m_form->StartBroadcast();
    tick();
    tick();
    QVERIFY(m_server->waitForSays(2, 5000));
    QCOMPARE(says(), (QStringList{"", ""}));
    QCOMPARE(RotationState.LineIndex, 2); // never wraps with no lines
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
    QCOMPARE(RotationState.LineIndex, 0);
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
    QVERIFY(RotationState.LineCount > 1);
    QVERIFY(longLine.startsWith(says().at(0)));
    QVERIFY(says().at(0).size() < longLine.size());
}

void TestRun::failureEndsStopped_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("listening");

    QTest::newRow("wrong password, server closes") << QStringList{} << "wrong" << true;
    QTest::newRow("wrong password, server keeps open")
        << QStringList{"--keep-open-after-failed-login"} << "wrong" << true;
    QTest::newRow("server not listening") << QStringList{} << Password << false;
    QTest::newRow("accepts and never greets") << QStringList{"--no-greeting"} << Password << true;
    QTest::newRow("never answers the login") << QStringList{"--silent-login"} << Password << true;
}

void TestRun::failureEndsStopped()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(QString, password);
    QFETCH(bool, listening);

    startServer(serverArgs);
    LoginSettings.RconPassword = password;
    if (!listening)
        m_server->stop();
    setLines(QStringLiteral("never sent"));
    m_form->StartBroadcast();

    QElapsedTimer clock;
    clock.start();
    tick();
    QVERIFY2(clock.elapsed() < 10000, "a failing tick must end within its time limits");

    QCOMPARE(boxes(), QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QVERIFY(!m_form->Timer1->isActive());
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(!m_form->IdTCPClient1->Connected());
    if (listening)
        QVERIFY(says().isEmpty());
    QCOMPARE(m_form->Memo1->toPlainText(), QStringLiteral("never sent"));
}

void TestRun::portTexts_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("beyond 16 bits") << "70000" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("trailing blank") << "6711 " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank then 0x hex") << " 0x<hex>" << true;
    QTest::newRow("dollar hex") << "$<hex>" << true;
    QTest::newRow("decimal") << "<dec>" << true;
}

void TestRun::portTexts()
{
    QFETCH(QString, port);
    QFETCH(bool, accepted);

    startServer();
    LoginSettings.RconPort =
        QString(port)
            .replace(QStringLiteral("<hex>"), QString::number(m_server->port(), 16))
            .replace(QStringLiteral("<dec>"), QString::number(m_server->port()));
    setLines(QStringLiteral("hello"));
    m_form->StartBroadcast();
    tick();

    if (accepted) {
        QVERIFY(m_server->waitForSays(1, 5000));
        QVERIFY(boxes().isEmpty());
        QVERIFY(m_form->isRunning());
    } else {
        // A bad port is a failure of the tick like any other: one box, stopped, timer off.
        QCOMPARE(boxes(), QStringList{Failure});
        QVERIFY(!m_form->isRunning());
        QVERIFY(!m_form->Timer1->isActive());
    }
}

void TestRun::serverClosingBetweenTicksIsReconnected()
{
    startServer({QStringLiteral("--close-after-says"), QStringLiteral("1")});
    setLines(QStringLiteral("a\nb\nc"));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForEvent(QStringLiteral("disconnected"), 5000));
    // The event loop runs between ticks and notices the close.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->IdTCPClient1->Connected(), 5000);
    tick();
    QVERIFY(m_server->waitForSays(2, 5000));
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 2);
    QVERIFY(boxes().isEmpty());
}

void TestRun::serverRestartedBetweenTicksKeepsRotation()
{
    startServer();
    setLines(QStringLiteral("a\nb\nc"));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1, 5000));
    QVERIFY(m_server->restart());
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->IdTCPClient1->Connected(), 5000);
    tick();
    QVERIFY(m_server->waitForSays(2, 5000)); // the events of both server runs
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QVERIFY(boxes().isEmpty());
}

void TestRun::serverClosingDuringPassTakesFailurePath()
{
    startServer({QStringLiteral("--close-after-says"), QStringLiteral("1")});
    setLines(QStringLiteral("a\nb\nc"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    tick();
    QCOMPARE(boxes(), QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QCOMPARE(says(), QStringList{"a"});
}

void TestRun::stopDuringPassEndsQuietly()
{
    startServer();
    setLines(QStringLiteral("a\nb\nc"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    // The click is processed during the events handled after the first pause.
    QTimer::singleShot(0, m_form.get(), [this] { m_form->Button2->click(); });
    tick();
    QVERIFY(boxes().isEmpty());
    QVERIFY(!m_form->isRunning());
    QVERIFY(!m_form->IdTCPClient1->Connected());
    QTest::qWait(200);
    QCOMPARE(says(), QStringList{"a"});
}

void TestRun::tickDueDuringPassIsSkipped()
{
    startServer();
    setLines(QStringLiteral("a\nb"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    QTimer::singleShot(0, m_form.get(), [this] { tick(); }); // due while the pass is sending
    tick();
    QVERIFY(m_server->waitForSays(2, 5000));
    QTest::qWait(200);
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QVERIFY(boxes().isEmpty());
}

void TestRun::realTimerFiresAfterOneInterval()
{
    startServer();
    setLines(QStringLiteral("on time"));
    QElapsedTimer clock;
    clock.start();
    m_form->ComboBox1->setCurrentIndex(-1);
    m_form->Button2->click(); // nothing chosen: the 5000 ms start-up interval
    QTest::qWait(1000);
    QVERIFY2(says().isEmpty(), "nothing is sent at start");
    QVERIFY(m_server->waitForSays(1, 10000));
    QVERIFY(clock.elapsed() >= 4900);
    QCOMPARE(says(), QStringList{"on time"});
    m_form->Button2->click();
}

VB_TEST_MAIN(TestRun)
#include "tst_run.moc"
