// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The broadcast run of the main window when things go wrong: failures and the
// stopped state they end in, port texts, servers that close or restart, Stop
// during a pass, a tick due during a pass, and one real timer tick.

#include "PracticeConsole.h"
#include "RunTestBase.h"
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

// Drives the main form through broadcast runs against a practice console that misbehaves on
// request. A test starts the server with switches for the fault, sets the message lines, starts
// the broadcast and calls tick() by hand; the last test waits for the real timer instead. The
// outcome is read from three places: the message boxes shown, the lines the server received, and
// the state of the form. startServer comes first because the tests then adjust the login settings
// or ask for the server's port.
class TestRunFaults final : public RunTestBase
{
    Q_OBJECT
private slots:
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
};

void TestRunFaults::failureEndsStopped_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("listening");

    QTest::newRow("wrong password, server closes") << QStringList{} << "wrong" << true;
    // The server does not hang up here, so the form has to close the connection itself to pass the
    // check on Connected().
    QTest::newRow("wrong password, server keeps open")
        << QStringList{"--keep-open-after-failed-login"} << "wrong" << true;
    // The password is the right one, which leaves the stopped server as the only cause of the
    // failure.
    QTest::newRow("server not listening") << QStringList{} << Password << false;
    QTest::newRow("accepts and never greets") << QStringList{"--no-greeting"} << Password << true;
    QTest::newRow("never answers the login") << QStringList{"--silent-login"} << Password << true;
}

void TestRunFaults::failureEndsStopped()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(QString, password);
    QFETCH(bool, listening);

    startServer(serverArgs);
    state().LoginSettings.RconPassword = password;
    if (!listening)
        m_server->stop();
    setLines(QStringLiteral("never sent"));
    m_form->StartBroadcast();

    QElapsedTimer clock;
    clock.start();
    tick();
    // The silent servers never end the wait by themselves, so this bound holds only if the form
    // gives up on its own.
    QVERIFY2(clock.elapsed() < 10000, "a failing tick must end within its time limits");

    QCOMPARE(boxes(), QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QVERIFY(!m_form->Timer1->isActive());
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(!m_form->IdTCPClient1->Connected());
    // The lines received are checked only in the rows where the server is still running.
    if (listening)
        QVERIFY(says().isEmpty());
    // The failure must not cost the user the typed messages.
    QCOMPARE(m_form->Memo1->toPlainText(), QStringLiteral("never sent"));
}

void TestRunFaults::portTexts_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << "abc" << false;
    // Port numbers end at 65535.
    QTest::newRow("beyond 16 bits") << "70000" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-1" << false;
    // A trailing blank is refused although a leading one is accepted two rows below.
    QTest::newRow("trailing blank") << "6711 " << false;
    QTest::newRow("empty") << "" << false;
    // The port is known only once the server runs, so the test fills in the marker. Port 6711, for
    // example, would give 0x1a37 after the blank.
    QTest::newRow("blank then 0x hex") << " 0x<hex>" << true;
    QTest::newRow("dollar hex") << "$<hex>" << true;
    QTest::newRow("decimal") << "<dec>" << true;
}

void TestRunFaults::portTexts()
{
    QFETCH(QString, port);
    QFETCH(bool, accepted);

    startServer();
    state().LoginSettings.RconPort =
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

void TestRunFaults::serverClosingBetweenTicksIsReconnected()
{
    startServer({QStringLiteral("--close-after-says"), QStringLiteral("1")});
    setLines(QStringLiteral("a\nb\nc"));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForEvent(QStringLiteral("disconnected"), 5000));
    // The event loop runs between ticks and notices the close.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->IdTCPClient1->Connected(), 5000);
    // This tick finds the connection gone and has to connect and log in again before it can send,
    // hence the two logins counted below.
    tick();
    QVERIFY(m_server->waitForSays(2, 5000));
    // Reconnecting does not reset the rotation: b follows a.
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QCOMPARE(m_server->events().count(QStringLiteral("login ok")), 2);
    QVERIFY(boxes().isEmpty());
}

void TestRunFaults::serverRestartedBetweenTicksKeepsRotation()
{
    startServer();
    setLines(QStringLiteral("a\nb\nc"));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1, 5000));
    QVERIFY(m_server->restart());
    // The form must have noticed the loss first, so that the next tick begins with a new
    // connection instead of writing to the old one.
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->IdTCPClient1->Connected(), 5000);
    tick();
    QVERIFY(m_server->waitForSays(2, 5000)); // the events of both server runs
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QVERIFY(boxes().isEmpty());
}

void TestRunFaults::serverClosingDuringPassTakesFailurePath()
{
    startServer({QStringLiteral("--close-after-says"), QStringLiteral("1")});
    setLines(QStringLiteral("a\nb\nc"));
    // Multi mode sends all lines in one tick, so the server's close after the first line falls
    // within the pass.
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    tick();
    // Unlike a loss between ticks, one during a pass is not repaired by reconnecting: the run ends
    // with one box, and b and c are not sent.
    QCOMPARE(boxes(), QStringList{Failure});
    QVERIFY(!m_form->isRunning());
    QCOMPARE(says(), QStringList{"a"});
}

void TestRunFaults::stopDuringPassEndsQuietly()
{
    startServer();
    setLines(QStringLiteral("a\nb\nc"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    // The click is processed during the events handled after the first pause.
    QTimer::singleShot(0, m_form, [this] { m_form->Button2->click(); });
    tick();
    QVERIFY(boxes().isEmpty());
    QVERIFY(!m_form->isRunning());
    QVERIFY(!m_form->IdTCPClient1->Connected());
    // The wait gives a line sent after the stop time to arrive, so that the next check would catch
    // it.
    QTest::qWait(200);
    QCOMPARE(says(), QStringList{"a"});
}

void TestRunFaults::tickDueDuringPassIsSkipped()
{
    startServer();
    setLines(QStringLiteral("a\nb"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    QTimer::singleShot(0, m_form, [this] { tick(); }); // due while the pass is sending
    tick();
    QVERIFY(m_server->waitForSays(2, 5000));
    QTest::qWait(200);
    // Had the inner tick run a pass of its own, the lines would appear twice.
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QVERIFY(boxes().isEmpty());
}

void TestRunFaults::realTimerFiresAfterOneInterval()
{
    startServer();
    setLines(QStringLiteral("on time"));
    QElapsedTimer clock;
    // The clock starts before the click, so the measured time includes the whole interval. The
    // lower bound of 4900 ms leaves 100 ms for timer tolerance.
    clock.start();
    m_form->ComboBox1->setCurrentIndex(-1);
    m_form->Button2->click(); // nothing chosen: the 5000 ms start-up interval
    QTest::qWait(1000);
    QVERIFY2(says().isEmpty(), "nothing is sent at start");
    // No tick() is called here, so the line can come only from the form's own timer.
    QVERIFY(m_server->waitForSays(1, 10000));
    QVERIFY(clock.elapsed() >= 4900);
    QCOMPARE(says(), QStringList{"on time"});
    m_form->Button2->click();
}

VB_TEST_MAIN(TestRunFaults)
#include "tst_runfaults.moc"
