// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's log of a run: one line per login and per line sent, and the
// precise reason of a failure, with host and port, behind the failure box's
// fixed text. The console password never appears.

#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "RunLogRecorder.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"

#include <QPlainTextEdit>

namespace {

const QString Failure = QStringLiteral("Connection failure - Check Settings");
const QString Password = QStringLiteral("Pw-91c2-kept-out-of-logs");

} // namespace

class TestRunLog final : public QObject
{
    Q_OBJECT
private slots:
    void init() { RunLogRecorder::lines().clear(); }
    void ticksAreLogged();
    void theTextAsSentIsLoggedAndChangesOncePerRun();
    void failureReasonIsLogged_data();
    void failureReasonIsLogged();
};

void TestRunLog::ticksAreLogged()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QVERIFY(window.show());
    window.state().LoginSettings = {server.host(), QString::number(server.port()), Password};
    window.form()->Memo1->setPlainText(QStringLiteral("first\nsecond"));
    window.form()->StartBroadcast();
    const RunLogRecorder log;
    window.form()->Timer1Timer();
    window.form()->Timer1Timer();
    QVERIFY(server.waitForSays(2, 5000));

    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(server.port());
    QCOMPARE(RunLogRecorder::lines(),
             (QStringList{QStringLiteral("Logged in to ") + endpoint,
                          QStringLiteral("Line 1 of 2, 5 bytes: \"first\""),
                          QStringLiteral("Line 2 of 2, 6 bytes: \"second\"")}));
}

void TestRunLog::theTextAsSentIsLoggedAndChangesOncePerRun()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QVERIFY(window.show());
    window.state().LoginSettings = {server.host(), QString::number(server.port()), Password};
    // The third line is a letter and 300 invisible soft hyphens: one display
    // line of 301 bytes, more than the server takes.
    const QString longLine = QStringLiteral("x") + QString(300, QChar(0x00AD));
    window.form()->Memo1->setPlainText(QStringLiteral("Grüße € 5\nplain\n") + longLine);
    window.form()->StartBroadcast();
    const RunLogRecorder log;
    for (int tick = 0; tick < 4; ++tick)
        window.form()->Timer1Timer();
    QVERIFY(server.waitForSays(4, 5000));

    const QString sentLong = QStringLiteral("x") + QString(234, QChar(0x00AD));
    const QString quotedLong = QStringLiteral("\"x") + QStringLiteral("\\u00AD").repeated(300);
    const QString quotedSentLong =
        QStringLiteral("\"x") + QStringLiteral("\\u00AD").repeated(234) + u'"';
    const QStringList& lines = RunLogRecorder::lines();
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(1), QStringLiteral("Line 1 goes out changed (characters the game cannot show "
                                         "replaced): \"Grüße € 5\" is sent as \"Grüße EUR 5\""));
    QCOMPARE(lines.at(2), QStringLiteral("Line 1 of 3, 11 bytes: \"Grüße EUR 5\""));
    QCOMPARE(lines.at(3), QStringLiteral("Line 2 of 3, 5 bytes: \"plain\""));
    QCOMPARE(lines.at(4),
             QStringLiteral("Line 3 goes out changed (cut to the 243 bytes the server takes): ") +
                 quotedLong + QStringLiteral("\" is sent as ") + quotedSentLong);
    QCOMPARE(lines.at(5), QStringLiteral("Line 3 of 3, 235 bytes: ") + quotedSentLong);
    // Said once in a run: the line's next time goes without a warning.
    QCOMPARE(lines.at(6), QStringLiteral("Line 1 of 3, 11 bytes: \"Grüße EUR 5\""));
    QCOMPARE(server.says().at(0), QStringLiteral("Grüße EUR 5"));
    QCOMPARE(server.says().at(2), sentLong);

    // A new run says it again.
    window.form()->StopBroadcast();
    window.form()->StartBroadcast();
    RunLogRecorder::lines().clear();
    window.form()->Timer1Timer();
    QVERIFY(server.waitForSays(5, 5000));
    QCOMPARE(RunLogRecorder::lines().filter(QStringLiteral("goes out changed")).size(), 1);
}

void TestRunLog::failureReasonIsLogged_data()
{
    QTest::addColumn<QString>("port"); // "<up>": the console's port
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "<up>"
                                    << "wrong"
                                    << "refused the login";
    QTest::newRow("bad port") << "67O1" << Password << "'67O1' is not a valid console port";
}

void TestRunLog::failureReasonIsLogged()
{
    QFETCH(QString, port);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QVERIFY(window.show());
    port.replace(QStringLiteral("<up>"), QString::number(server.port()));
    window.state().LoginSettings = {server.host(), port, password};
    window.form()->Memo1->setPlainText(QStringLiteral("never sent"));
    window.form()->StartBroadcast();
    const RunLogRecorder log;
    window.form()->Timer1Timer();

    QCOMPARE(window.boxes().texts, QStringList{Failure});
    const QStringList& lines = RunLogRecorder::lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(
                 QStringLiteral("Broadcast to 127.0.0.1:%1 failed: ").arg(port)),
             qPrintable(lines.constFirst()));
    QVERIFY2(lines.constFirst().contains(reason), qPrintable(lines.constFirst()));
    QVERIFY(!lines.constFirst().contains(password));
}

VB_TEST_MAIN(TestRunLog)
#include "tst_runlog.moc"
