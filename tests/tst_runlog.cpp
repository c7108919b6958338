// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's log of a run: one line per login and per line sent, and the
// precise reason of a failure, with host and port, behind the failure box's
// fixed text and under it, in the real box. A tick skipped while a pass still
// sends is logged. The console password never appears.

#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "RunLogRecorder.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/ProgramTitle.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// The window passes this text as the box's main text for each kind of failure. readBack also uses
// it to tell the failure box from other message boxes, so a change of wording there has to be made
// here too.
const QString Failure = QStringLiteral("Connection failure - Check Settings");
const QString Password = QStringLiteral("Pw-91c2-kept-out-of-logs");

} // namespace

// Drives the real main window against a practice console and compares what the run logged with
// what the console received and what the failure box showed. The tests call Timer1Timer directly,
// so no test waits for a broadcast interval. RunLogRecorder keeps its lines in one list shared by
// the tests, which is why it is emptied before each test and again in mid-test where earlier lines
// would spoil a count. Failures are checked twice: with recorded boxes for the fixed text, and
// with a real box for the reason under it.
class TestRunLog final : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and before each data row, so a row doesn't see
    // the lines of the row before it.
    void init() { RunLogRecorder::lines().clear(); }
    void ticksAreLogged();
    void theTextAsSentIsLoggedAndChangesOncePerRun();
    void failureReasonIsLogged_data();
    void failureReasonIsLogged();
    void failureBoxShowsTheLoggedReason_data();
    void failureBoxShowsTheLoggedReason();
    void tickSkippedDuringAPassIsLogged();
};

// Two ticks send the two lines in turn over a single login. The whole list is compared, so a
// second login or an extra message would fail the test as well.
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
    // The byte count is that of the text alone, without the quotes around it: 5 for first, 6 for
    // second.
    QCOMPARE(RunLogRecorder::lines(),
             (QStringList{QStringLiteral("Logged in to ") + endpoint,
                          QStringLiteral("Line 1 of 2, 5 bytes: \"first\""),
                          QStringLiteral("Line 2 of 2, 6 bytes: \"second\"")}));
}

// Covers the warning for a line that goes out different from what was typed: what it says, that it
// precedes the line's own entry, and that it comes once per line and run.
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
    // The euro sign becomes the three letters EUR, so 9 typed characters go out as 11. The log
    // counts them as 11 bytes, one per character, umlaut and sharp s included.
    window.form()->Memo1->setPlainText(QStringLiteral("Grüße € 5\nplain\n") + longLine);
    window.form()->StartBroadcast();
    const RunLogRecorder log;
    for (int tick = 0; tick < 4; ++tick)
        window.form()->Timer1Timer();
    QVERIFY(server.waitForSays(4, 5000));

    // What is left of the long line after the cut: the x and 234 hyphens, 235 bytes out of 301.
    const QString sentLong = QStringLiteral("x") + QString(234, QChar(0x00AD));
    // The log writes each soft hyphen as a visible six-character escape. The closing quote is
    // missing here because the expected message below adds it together with the words that follow;
    // quotedSentLong ends its message and carries its own.
    const QString quotedLong = QStringLiteral("\"x") + QStringLiteral("\\u00AD").repeated(300);
    const QString quotedSentLong =
        QStringLiteral("\"x") + QStringLiteral("\\u00AD").repeated(234) + u'"';
    // A reference to the shared list, not a copy: the clear() further down empties it, so the
    // indexed checks have to come before that.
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
    // The console gets the real soft hyphens; the escapes exist in the log only.
    QCOMPARE(server.says().at(2), sentLong);

    // A new run says it again.
    window.form()->StopBroadcast();
    window.form()->StartBroadcast();
    RunLogRecorder::lines().clear();
    window.form()->Timer1Timer();
    // The console's count goes on across the two runs: four lines from the first and one from the
    // second.
    QVERIFY(server.waitForSays(5, 5000));
    QCOMPARE(RunLogRecorder::lines().filter(QStringLiteral("goes out changed")).size(), 1);
}

// The port is known only once the console has started, so the rows carry a placeholder that the
// test fills in.
void TestRunLog::failureReasonIsLogged_data()
{
    QTest::addColumn<QString>("port"); // "<up>": the console's port
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "<up>"
                                    << "wrong"
                                    << "refused the login";
    // The third character is a capital letter O, not a zero, so the text looks like a port but is
    // not a number.
    QTest::newRow("bad port") << "67O1" << Password << "'67O1' is not a valid console port";
}

// Runs one tick that must fail and checks both outputs: the recorded box holds the fixed text, the
// log holds the reason.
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
    // A single entry means that neither a login nor a sent line was logged before the failure.
    QCOMPARE(lines.size(), 1);
    // The port appears as it was typed, even when it is no number, so the admin can spot the
    // typing error.
    QVERIFY2(lines.constFirst().startsWith(
                 QStringLiteral("Broadcast to 127.0.0.1:%1 failed: ").arg(port)),
             qPrintable(lines.constFirst()));
    QVERIFY2(lines.constFirst().contains(reason), qPrintable(lines.constFirst()));
    // This is the password of the row, the one actually tried. In the first row that is the word
    // wrong, so the log line must not contain that word in any sense.
    QVERIFY(!lines.constFirst().contains(password));
}

namespace {

// What a real message box showed, read back while it was open.
struct ShownBox
{
    // Counts failure boxes only; other modal windows leave it alone.
    int count = 0;
    QString caption;
    QString text;
    QString reason;
    bool noIcon = false;
    // Starts as false, like the other flags, so a box that was never read back fails the checks
    // instead of passing them.
    bool reasonIsPlainText = false;
    QStringList buttonTexts;
    bool buttonsWithoutIcons = false;
};

// Called while the modal box is still open. It copies everything into shown, because the test
// looks at the values only after the box has closed.
void readBack(QWidget* modal, ShownBox& shown)
{
    const auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || box->text() != Failure)
        return; // the store's notice, shown once before
    ++shown.count;
    shown.caption = box->windowTitle();
    shown.text = box->text();
    shown.reason = box->informativeText();
    // A box with a custom pixmap also reports NoIcon, so the pixmap has to be checked separately.
    shown.noIcon = box->icon() == QMessageBox::NoIcon && box->iconPixmap().isNull();
    // QMessageBox has no getter for the format of its informative text, so the label is found by
    // the object name Qt gives it. If a Qt version renamed it, the lookup would give null and the
    // flag would stay false.
    const auto* below = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    shown.reasonIsPlainText =
        below && below->textFormat() == Qt::PlainText && below->text() == shown.reason;
    shown.buttonsWithoutIcons = true;
    for (const QAbstractButton* button : box->buttons()) {
        // Removes the mnemonic mark, so a button labelled &OK compares equal to OK.
        shown.buttonTexts << button->text().remove(QLatin1Char('&'));
        shown.buttonsWithoutIcons = shown.buttonsWithoutIcons && button->icon().isNull();
    }
}

} // namespace

// One row per way a broadcast can fail. The patterns are anchored at both ends, so the box may
// show nothing beyond the sentence; only system error texts in brackets are left open.
void TestRunLog::failureBoxShowsTheLoggedReason_data()
{
    QTest::addColumn<QStringList>("serverArgs");
    // "<up>": the console's port; "<down>": the port of a console that was stopped.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("password"); // "<store>": from a secret store that cannot be read
    QTest::addColumn<bool>("freezeAfterFirstTick");
    // The reason as a pattern; <server> stands for the server's host:port.
    QTest::addColumn<QString>("reason");

    QTest::newRow("login refused")
        << QStringList{} << "<up>"
        << "wrong" << false << "^<server> refused the login; check the console password\\.$";
    QTest::newRow("server not reachable")
        << QStringList{} << "<down>" << Password << false
        << "^Could not connect to <server> \\(.+\\); check the server address, the port and "
           "the firewall\\.$";
    QTest::newRow("port not a number")
        << QStringList{} << "abc" << Password << false
        << "^'abc' is not a valid console port for <server>; it must be a number from 1 to "
           "65535\\.$";
    // The 300 ms are the retry timeout the test sets. The kept connection takes the line without
    // confirming it, and the new login that follows gets no seed; the reason reported is that of
    // the second step.
    QTest::newRow("frozen console, connection kept")
        << QStringList{} << "<up>" << Password << true
        << "^<server> did not send its login seed within 300 ms; the server may be frozen\\.$";
    // Which step notices the closed connection first depends on timing, so four wordings are
    // accepted, all with the same advice.
    QTest::newRow("connection closed")
        << QStringList{"--close-after-login"} << "<up>" << Password << false
        << "^(The connection to <server> is closed|<server> closed the connection instead of "
           "confirming the line|Receiving from <server> failed \\(.+\\)|Sending to <server> "
           "failed \\(.+\\)); check that the server is still running\\.$";
    // The reply contains tags that a rich-text label would render and hide. The pattern wants them
    // literally, and the test also checks that the label is plain text.
    QTest::newRow("server answers with markup")
        << QStringList{"--refuse-says", "<b>unknown</b> command"} << "<up>" << Password << false
        << "^<server> answered the line with \"<b>unknown</b> command\"\\.$";
    QTest::newRow("secret store unreadable")
        << QStringList{} << "<up>"
        << "<store>" << false
        << "^The password for <server> could not be read from the secret store \\(keyring\\); "
           "unlock it, or type the password again in Settings\\.$";
}

// Lets a real message box open, reads it back and holds its reason against the row's pattern and
// against the log. The order of the setup matters: store and settings file before the window is
// shown, timeouts before the first tick.
void TestRunLog::failureBoxShowsTheLoggedReason()
{
    QFETCH(QStringList, serverArgs);
    QFETCH(QString, port);
    QFETCH(QString, password);
    QFETCH(bool, freezeAfterFirstTick);
    QFETCH(QString, reason);
    PracticeConsole server;
    QVERIFY(server.start(serverArgs, Password));
    // Read before the console may be stopped, so that the row for an unreachable server still
    // names a port that was in use a moment ago.
    const QString consolePort = QString::number(server.port());
    if (port == QLatin1String("<down>"))
        server.stop();
    port.replace(QStringLiteral("<up>"), consolePort)
        .replace(QStringLiteral("<down>"), consolePort);

    const bool fromStore = password == QLatin1String("<store>");
    // Recording is turned off here because a recorded box would have no label, icon or buttons to
    // inspect.
    MainWindowFixture window(
        MainWindowOptions{.dialogs = false, .storeInMemory = true, .recordMessageBoxes = false});
    window.store().reachable = !fromStore;
    // In this row the login comes from the settings file, and the password has to be fetched from
    // the store, which has just been made unreachable. Setting LoginSettings directly would bypass
    // that.
    if (fromStore)
        writeBytes(window.startDir().filePath(QStringLiteral("VaskelBellcast.ini")),
                   settingsFileText("1 minute", "0", "127.0.0.1", port.toLatin1()));
    QVERIFY(window.show());
    TForm1& form = *window.form();
    ConsoleTimeouts timeouts;
    timeouts.answer = 2s;
    timeouts.retry = 300ms; // the new login after a line went unconfirmed
    form.IdTCPClient1->setTimeouts(timeouts);
    // The password is read in the background; the run starts only after that attempt has ended.
    if (fromStore)
        QTRY_VERIFY(!form.passwordBeingRead());
    else
        window.state().LoginSettings = {server.host(), port, password};
    form.Memo1->setPlainText(QStringLiteral("never seen by players"));
    form.StartBroadcast();
    if (freezeAfterFirstTick) {
        form.Timer1Timer();
        // The first line must have arrived before the freeze; otherwise the failure would belong
        // to the first tick and not to a connection already in use.
        QVERIFY(server.waitForSays(1));
        QVERIFY(server.freeze());
    }

    RunLogRecorder::lines().clear();
    const RunLogRecorder log;
    ShownBox shown;
    {
        // Has to exist before the tick: the box is modal and holds up Timer1Timer until the closer
        // has read and closed it.
        const ModalCloser closer([&shown](QWidget* modal) { readBack(modal, shown); });
        form.Timer1Timer();
    }
    server.thaw();

    QCOMPARE(shown.count, 1);
    QCOMPARE(shown.caption, programTitle());
    QCOMPARE(shown.text, Failure);
    QVERIFY(shown.noIcon);
    QVERIFY(shown.reasonIsPlainText);
    QCOMPARE(shown.buttonTexts, QStringList{QStringLiteral("OK")});
    QVERIFY(shown.buttonsWithoutIcons);
    const QString serverText = QStringLiteral("127.0.0.1:") + port;
    // The address is escaped because its dots would otherwise match any character.
    const QRegularExpression expected(
        reason.replace(QStringLiteral("<server>"), QRegularExpression::escape(serverText)));
    QVERIFY2(expected.match(shown.reason).hasMatch(), qPrintable(shown.reason));
    // The same words in the log, after the server they concern.
    const QStringList failures = RunLogRecorder::lines().filter(QStringLiteral(" failed: "));
    QCOMPARE(
        failures,
        QStringList{QStringLiteral("Broadcast to %1 failed: %2").arg(serverText, shown.reason)});
    QVERIFY(!shown.reason.contains(Password));
    // A failure ends the run, so no further tick opens the same box again.
    QVERIFY(!form.isRunning());
}

// Starts a second tick while the first is between two lines, and checks that it is logged and
// sends nothing.
void TestRunLog::tickSkippedDuringAPassIsLogged()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QVERIFY(window.show());
    TForm1& form = *window.form();
    window.state().LoginSettings = {server.host(), QString::number(server.port()), Password};
    form.Memo1->setPlainText(QStringLiteral("a\nb\nc"));
    // Multi mode: one tick sends all three lines, with a pause between them.
    form.CheckBox1->setChecked(true);
    const ScopedMultiLinePause shortPause(20ms);
    form.StartBroadcast();
    const RunLogRecorder log;
    // Falls due in the pause after the first line, as a 1-minute interval does
    // during a pass over more than 20 lines.
    QTimer::singleShot(0, &form, [&form] { form.Timer1Timer(); });
    form.Timer1Timer();
    QVERIFY(server.waitForSays(3));

    QCOMPARE(RunLogRecorder::lines(),
             (QStringList{QStringLiteral("Logged in to 127.0.0.1:%1").arg(server.port()),
                          QStringLiteral("Line 1 of 3, 1 bytes: \"a\""),
                          QStringLiteral("Tick skipped: the multi-mode pass of an earlier tick is "
                                         "still sending (at line 1 of 3)."),
                          QStringLiteral("Line 2 of 3, 1 bytes: \"b\""),
                          QStringLiteral("Line 3 of 3, 1 bytes: \"c\"")}));
    // Three lines and no repeats: the skipped tick neither sent anything nor restarted the pass.
    QCOMPARE(server.says(), (QStringList{"a", "b", "c"}));
}

VB_TEST_MAIN(TestRunLog)
#include "tst_runlog.moc"
