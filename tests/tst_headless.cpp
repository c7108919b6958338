// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program without a window (--headless), started as a service manager
// starts it: no display, no session bus, against the practice console on
// loopback. The first tick comes one interval after the start, and with no
// Interval choice in the settings that interval is 5000 ms.

#include "FakeSecretStore.h"
#include "HeadlessProgram.h"
#include "MainWindowFixture.h"
#include "MemoLines.h"
#include "PracticeConsole.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "gui/MultiLinePause.h"
#include "layout/MessageLayout.h"
#include "secrets/PasswordStore.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#ifdef Q_OS_LINUX
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

// Runs the built program as a child process against a practice console and judges it from outside:
// by the says and events the console reports, the exit status, the log and, on Linux, the states
// sent to a notify socket. A typical test writes the settings and message files into a start
// directory, starts the program, waits until the console has seen a certain event, sends a signal
// and then checks how the program went on or ended. Two tests also open the real window and hold
// its line breaks and sent bytes against those of the run without one. The password is a single
// constant, so that expectCleanLog can search a log for it.
const QString Password = QStringLiteral("Pw-7f3a-never-logged");
const QString NoChoice = QStringLiteral("none"); // no interval label: 5000 ms

// Display lines that wrap in the 326-pixel box: at word boundaries, inside a
// word too long for a line, with characters beyond ASCII and a quote.
const QString WrappingText = QStringLiteral(
    "Welcome to the server! Please respect the other players, no spawn camping and no "
    "team killing, or you will be kicked without warning.\n"
    "Visit our forum at https://example.invalid/forum/index.php?board=announcements;start=0 "
    "for news\n"
    "Grüße an alle \"Veteranen\" – viel Spaß beim Spielen auf unserem Server heute Abend!\n"
    "short");

// Lines beyond Latin-1 and the server's length: look-alikes, a formatting
// code, combining accents, an emoji, a line longer than the server takes.
const QString CharacterLines =
    QStringLiteral("§C1001Hallo, Café € 5, „ok“ – ja…\n"
                   "Zażółć gęślą jaźń, Příliš žluťoučký kůň, Привет, мир! Γειά σου 👍 日本\n"
                   "Cafe\u0301 q\u0308\n"
                   "x") +
    QString(300, QChar(0x00AD));

// Puts both files under their fixed names into the start directory. The messages must come with
// "\n" alone, as each one is turned into "\r\n"; they are stored in the locale's 8-bit encoding,
// while the settings are written byte for byte.
void writeFiles(const QString& dir, const QByteArray& settings, const QString& messages)
{
    writeBytes(dir + QStringLiteral("/VaskelBellcast.ini"), settings);
    writeBytes(dir + QStringLiteral("/VaskelBellcast_Messages.txt"),
               messages.toLocal8Bit().replace("\n", "\r\n"));
}

// The log lines at error priority of the run's own category.
QStringList runErrors(const HeadlessProgram& program)
{
    // The plain filter finds the text anywhere in a line; the expression then keeps only lines
    // where it stands right after the first two words, so a line that merely quotes such text does
    // not count.
    return program.logLines()
        .filter(QStringLiteral("vaskel.run: error: "))
        .filter(QRegularExpression(QStringLiteral("^\\S+ \\S+ vaskel\\.run: error: ")));
}

#ifdef Q_OS_LINUX
// A datagram socket where systemd's notify socket would be; collects the states.
class NotifySocket
{
public:
    // The socket has to be bound before the program starts, or its first states would find no
    // receiver. A failure is only recorded here, so a test checks bound() before it goes on.
    explicit NotifySocket(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_DGRAM, 0))
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The terminating zero is not copied: the address was zeroed above, so one follows the
        // name already.
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // The length covers the family field, the name and its terminating zero, hence the + 1.
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address),
                         socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + 1)) == 0;
    }
    ~NotifySocket() { ::close(m_fd); }
    // The object owns the descriptor; a copy would close it a second time.
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;
    bool bound() const { return m_bound; }
    // Every state line received so far, in order.
    QStringList states()
    {
        char buffer[4096];
        ssize_t size = 0;
        // Takes whatever waits in the socket and stops without blocking as soon as nothing is
        // left. One datagram may carry several states: "READY=1\nSTATUS=x" gives two entries.
        while ((size = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            m_states += QString::fromUtf8(buffer, size).split(u'\n');
        // The list is kept over the calls, so a state read in an earlier call still counts in a
        // later one.
        return m_states;
    }
    // Counts from the creation of the socket, not from the call: after one "READY=1" a second wait
    // for it returns at once, and the next one has to be asked for with count 2.
    bool waitFor(const QString& state, int count = 1, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return states().count(state) >= count; }, timeoutMs);
    }

private:
    int m_fd;
    bool m_bound = false;
    QStringList m_states;
};
#endif

} // namespace

// The class has no data members. A test that starts the program makes its own console, start
// directory and program, so no rotation, login or log carries over from one test to the next.
class TestHeadless final : public QObject
{
    Q_OBJECT
private slots:
#ifndef Q_OS_UNIX
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, not just one test.
        QSKIP("stopping and reloading by signal are POSIX only");
    }
#endif
    void offscreenLinesAreTheWindowLines_data();
    void offscreenLinesAreTheWindowLines();
    void windowAndHeadlessSendTheSameSays();
    void singleModeRotates();
    void multiModeSendsEveryLineInOrder();
    void sighupStartsTheNewListFromItsFirstLine();
    void sigtermDuringPassEndsAtOnce();
    void failuresEndWithTheirStatus();
    void stopEndsAtOnceInEveryState_data();
    void stopEndsAtOnceInEveryState();
    void badEditThenSighupKeepsTheRunningList_data();
    void badEditThenSighupKeepsTheRunningList();
    void messageFileWithoutLinesIsBadSettings_data();
    void messageFileWithoutLinesIsBadSettings();
    void serviceManagerHearsReadyReloadWatchdogAndStop();
    void watchdogHearsFromInsideEveryConfirmationWait();

private:
    std::unique_ptr<HeadlessProgram> program();
    void expectCleanLog(const HeadlessProgram& program);
};

// Makes the object for the executable whose path the build hands over as VB_PROGRAM. Nothing runs
// until start(), so a test can still set environment variables in between.
std::unique_ptr<HeadlessProgram> TestHeadless::program()
{
    return std::make_unique<HeadlessProgram>(QStringLiteral(VB_PROGRAM));
}

// A failed check leaves only this helper: the test is marked as failed, but its caller goes on.
// The message does not quote the line, as that would print the password.
void TestHeadless::expectCleanLog(const HeadlessProgram& program)
{
    for (const QString& line : program.logLines())
        QVERIFY2(!line.contains(Password), "the password is in the log");
}

void TestHeadless::offscreenLinesAreTheWindowLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("wrapping lines") << WrappingText;
    // There is no word boundary to break at, so both sides have to treat an overlong word alike.
    QTest::newRow("one word longer than a line") << QStringLiteral("x").repeated(300);
    QTest::newRow("blanks where the line breaks") << QStringLiteral("word    ").repeated(30);
    QTest::newRow("tabs") << QStringLiteral("a\tb\tc\t").repeated(25);
    QTest::newRow("empty lines between") << QStringLiteral("a\n\n\nb\n");
    QTest::newRow("beyond the byte limit") << QStringLiteral("ä").repeated(5000);
    QTest::newRow("other scripts")
        << QStringLiteral("日本語のテキスト、Ελληνικά κείμενα, ").repeated(6);
}

void TestHeadless::offscreenLinesAreTheWindowLines()
{
    QFETCH(QString, text);
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QVERIFY(window.show());
    QPlainTextEdit& memo = *window.form()->Memo1;
    // The offscreen box is built for this width. If the window's layout changes, the test stops
    // here instead of reporting puzzling differences in the lines.
    QCOMPARE(memo.viewport()->width(), MessageBoxViewportWidth);
    memo.setPlainText(text);

    OffscreenMessageBox box;
    box.setPlainText(text);
    // Font, margin, wrap mode and option flags decide where a line breaks. They are compared
    // before the lines, so that a failure names the setting that differs.
    QCOMPARE(box.document().defaultFont().toString(), memo.document()->defaultFont().toString());
    QCOMPARE(box.document().documentMargin(), memo.document()->documentMargin());
    QCOMPARE(box.document().defaultTextOption().wrapMode(),
             memo.document()->defaultTextOption().wrapMode());
    QCOMPARE(int(box.document().defaultTextOption().flags()),
             int(memo.document()->defaultTextOption().flags()));
    const QStringList windowLines = memoDisplayLines(memo);
    // Keeps the comparison from passing on text that never breaks; only the row with the single
    // long word may come out as one line.
    QVERIFY(windowLines.size() > 1 || text == QStringLiteral("x").repeated(300));
    QCOMPARE(documentDisplayLines(box.document()), windowLines);
    // The count comes from functions of its own, and the next test relies on it for the number of
    // says, so it is checked apart from the lines.
    QCOMPARE(documentDisplayLineCount(box.document()), memoDisplayLineCount(memo));
}

// Sends the same two files to the same console twice, once from the window and once from the
// program without one, and expects the same bytes in the same order.
void TestHeadless::windowAndHeadlessSendTheSameSays()
{
    // The console reports the bytes it received.
    PracticeConsole server;
    QVERIFY(server.start({QStringLiteral("--hex-says")}, Password));
    // The window part runs inside the test process, where the fake store takes the place of the
    // user's own. Being unreachable, it leaves the password in the settings file as the one to log
    // in with. It is declared before the scope object that refers to it and so outlives it.
    FakeSecretStore noStore;
    noStore.reachable = false;
    const ScopedPasswordStore store(noStore);

    // The window: the files in its start directory, one multi-mode pass.
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    // Written before show(), since the window takes its settings and its message text from these
    // files.
    writeFiles(window.startDir().path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, true),
               WrappingText + u'\n' + CharacterLines);
    QVERIFY(window.show());
    // Takes out the pause between the lines, so the whole pass runs through within one call of
    // Timer1Timer.
    const ScopedMultiLinePause noPause(0ms);
    window.form()->StartBroadcast();
    // Called directly instead of waiting an interval for the tick. StopBroadcast follows at once,
    // so the window sends one pass and no more while the console catches up.
    window.form()->Timer1Timer();
    window.form()->StopBroadcast();
    // The console reports what it received in its own time.
    const qint32 sent = memoDisplayLineCount(*window.form()->Memo1);
    QVERIFY(server.waitForSays(sent, 5000));
    const QList<QByteArray> windowSays = server.sayBytes();
    QVERIFY(windowSays.size() > 8); // the long lines went out in pieces
    // The literal is split after \xA7 because the "C1001" behind it would be read as more hex
    // digits.
    QVERIFY(windowSays.contains(QByteArray("\xA7"
                                           "C1001Hallo, Caf\xE9 EUR 5, \"ok\" - ja...")));
    // Both runs share the console: without this the wait below would be met by the window's says,
    // and the comparison would see both passes in one list. The window's says were copied before.
    server.clearEvents();

    // The program without a window, on the same two files.
    const auto headless = program();
    QVERIFY(headless->start(window.startDir().path(), {QStringLiteral("--line-pause-ms=20")}));
    // The pass comes with the first tick, one interval after the start, so the timeout is that
    // interval plus some slack.
    QVERIFY(server.waitForSays(int(windowSays.size()), FirstTickMs + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(2000));
    // Compares whole lists, so a missing, doubled or reordered line fails, not only a wrong byte.
    QCOMPARE(server.sayBytes(), windowSays);
    QCOMPARE(headless->exitCode(), 0);
    expectCleanLog(*headless);
}

void TestHeadless::singleModeRotates()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
               QStringLiteral("alpha\nbeta\n"));
    const auto headless = program();
    QElapsedTimer clock;
    // Started before the program, so the time it takes to start can only lengthen what is
    // measured.
    clock.start();
    QVERIFY(headless->start(dir.path()));
    QVERIFY(server.waitForSays(1, FirstTickMs + TickSlackMs));
    // A run that sent its first line right at the start would fail here; the 100 ms allow for a
    // timer that fires a little early.
    QVERIFY2(clock.elapsed() >= FirstTickMs - 100, "the first tick comes one interval later");
    // With two lines the third say is the first to show that the rotation wraps around: alpha,
    // beta, alpha.
    QVERIFY(server.waitForSays(3, 2 * FirstTickMs + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(1000));
    QCOMPARE(server.says(), (QStringList{"alpha", "beta", "alpha"}));
    // Three ticks but one login: the connection is kept from tick to tick.
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 1);
    QVERIFY(headless->finishedNormally());
    QCOMPARE(headless->exitCode(), 0);
    // One log line per login and per line sent.
    const QStringList lines = headless->logLines().filter(QStringLiteral("Line "));
    QCOMPARE(lines.size(), 3);
    // The count is that of the text alone, 4 bytes for "beta", without the "Server: " in front of
    // it. "2 of 2" also shows that the line break at the end of the file makes no third line.
    QVERIFY2(lines.at(1).contains(QStringLiteral("Line 2 of 2, 4 bytes: \"beta\"")),
             qPrintable(lines.at(1)));
    QCOMPARE(headless->logLines().filter(QStringLiteral("Logged in to")).size(), 1);
    expectCleanLog(*headless);
}

void TestHeadless::multiModeSendsEveryLineInOrder()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeFiles(dir.path(), settingsFileBytes(QString::number(server.port()), {}, NoChoice, true),
               QStringLiteral("one\ntwo\nthree"));
    // The password from a file of this user that no one else may read.
    const QString passwordFile = dir.filePath(QStringLiteral("rcon-password"));
    // The line break at the end is not part of the password; the login works only if it is taken
    // off.
    writeBytes(passwordFile, Password.toLocal8Bit() + "\n");
    // Needed for the start to succeed: failuresEndWithTheirStatus shows that a password file
    // others may read ends the program with status 78.
    QVERIFY(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));

    const auto headless = program();
    // The option's value is an argument of its own here, while other tests join it with "=", so
    // both spellings are covered.
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--password-file"), passwordFile,
                                         QStringLiteral("--line-pause-ms"), QStringLiteral("50")}));
    QVERIFY(server.waitForSays(3, FirstTickMs + TickSlackMs));
    // Most tests stop the program with terminate(); this one uses interrupt(), which has to end in
    // status 0 as well.
    headless->interrupt();
    QVERIFY(headless->waitForFinished(1000));
    QCOMPARE(server.says(), (QStringList{"one", "two", "three"}));
    QCOMPARE(headless->exitCode(), 0);
    expectCleanLog(*headless);
}

void TestHeadless::sighupStartsTheNewListFromItsFirstLine()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    const QByteArray settings =
        settingsFileBytes(QString::number(server.port()), Password, NoChoice, false);
    // Three lines are enough to tell the outcomes apart: a rotation that kept its place over the
    // reload would go on with "new 2" instead of "new 1".
    writeFiles(dir.path(), settings, QStringLiteral("old 1\nold 2\nold 3"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    QVERIFY(server.waitForSays(1, FirstTickMs + TickSlackMs)); // the rotation now stands at line 2

    writeFiles(dir.path(), settings, QStringLiteral("new 1\nnew 2\nnew 3"));
    // The signal goes out only after the files are written, because the reload reads them then.
    headless->hangUp();
    // The console's count includes "old 1", so this waits for two ticks after the reload.
    QVERIFY(server.waitForSays(3, 2 * FirstTickMs + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(1000));
    QCOMPARE(server.says(), (QStringList{"old 1", "new 1", "new 2"}));
    QCOMPARE(headless->exitCode(), 0);
    expectCleanLog(*headless);
}

void TestHeadless::sigtermDuringPassEndsAtOnce()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, true),
               QStringLiteral("first\nsecond\nthird"));
    const auto headless = program(); // the real 3000 ms between the lines
    QVERIFY(headless->start(dir.path()));
    QVERIFY(server.waitForSays(1, FirstTickMs + TickSlackMs));

    QElapsedTimer clock;
    clock.start();
    headless->terminate();
    // The limit lies below the 3000 ms pause: a program that first sat out the pause and then
    // ended would be too late.
    QVERIFY(headless->waitForFinished(1000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(headless->finishedNormally());
    QCOMPARE(headless->exitCode(), 0);
    // The console has to see the connection close, and the list below shows that "second" did not
    // slip out on the way.
    QVERIFY(server.waitForEvent(QStringLiteral("disconnected"), 2000));
    QCOMPARE(server.says(), QStringList{"first"});
    expectCleanLog(*headless);
}

void TestHeadless::failuresEndWithTheirStatus()
{
    // One way for a run to fail. The rows keep three outcomes apart: 77 for a refused login, 69
    // for a console that cannot be reached and 78 for settings the program cannot use.
    struct Row
    {
        const char* name;
        QString port;     // "<up>": the listening console, "<down>": nothing listens there
        QString password; // in the settings file
        int status;
        QString reason;            // a part of the one line that gives the reason
        bool openToOthers = false; // use a password file that others may read
        bool noSettingsFile = false;
        // Each row owns its process and its directory, since all rows run at the same time and are
        // looked at only in the second loop.
        std::unique_ptr<HeadlessProgram> program = {};
        std::unique_ptr<TempStartDir> dir = {};
    };
    // The ports are known only once the consoles run, so "<up>" and "<down>" are placeholders that
    // the first loop replaces; a port such as "67l1" goes through unchanged.
    Row rows[] = {
        {"wrong password", "<up>", "wrong", 77, "refused the login"},
        {"server not listening", "<down>", Password, 69, "Broadcast to 127.0.0.1:"},
        {"port beyond 16 bits", "70000", Password, 78, "'70000' is not a valid console port"},
        {"port that is no number", "67l1", Password, 78, "'67l1' is not a valid console port"},
        {"password file others may read",
         "<up>",
         {},
         78,
         "can be read or written by group or others",
         true},
    };

    PracticeConsole server;
    PracticeConsole stopped;
    QVERIFY(server.start({}, Password));
    QVERIFY(stopped.start({}, Password));
    // It was started only to get a port: after the stop nothing listens there, and a connection is
    // refused.
    stopped.stop();
    // All at once, so the rows share one wait for the first tick.
    for (Row& row : rows) {
        row.dir = std::make_unique<TempStartDir>();
        const QString port =
            QString(row.port)
                .replace(QStringLiteral("<up>"), QString::number(server.port()))
                .replace(QStringLiteral("<down>"), QString::number(stopped.port()));
        writeFiles(row.dir->path(), settingsFileBytes(port, row.password, NoChoice, false),
                   QStringLiteral("never sent"));
        if (row.noSettingsFile)
            QVERIFY(QFile::remove(row.dir->filePath(QStringLiteral("VaskelBellcast.ini"))));
        QStringList args;
        if (row.openToOthers) {
            const QString file = row.dir->filePath(QStringLiteral("pw"));
            // The password itself is right, so only the permissions set below can make this row
            // fail.
            writeBytes(file, Password.toLocal8Bit());
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
            args << QStringLiteral("--password-file") << file;
        }
        row.program = program();
        QVERIFY(row.program->start(row.dir->path(), args));
    }
    for (Row& row : rows) {
        // The timeout is per row, but the programs run side by side, so the waits overlap instead
        // of adding up.
        QVERIFY2(row.program->waitForFinished(FirstTickMs + TickSlackMs + 5000), row.name);
        QVERIFY2(row.program->finishedNormally(), row.name);
        QCOMPARE(row.program->exitCode(), row.status);
        // One line of the run's log gives the reason (the console's own may add detail).
        const QStringList reasons =
            row.program->logLines().filter(QStringLiteral("vaskel.run")).filter(row.reason);
        // Exactly one: a reason that is missing and a reason logged twice both fail, and the whole
        // log is printed.
        QVERIFY2(reasons.size() == 1, qPrintable(row.program->logLines().join(u'\n')));
        expectCleanLog(*row.program);
    }
    // Holds for all rows together, as the ones marked "<up>" share this console: not one of them
    // got a line out.
    QVERIFY(server.says().isEmpty());
}

// Each row's console arguments hold the program in one particular wait, so that the stop has to
// break off exactly that wait.
void TestHeadless::stopEndsAtOnceInEveryState_data()
{
    QTest::addColumn<QStringList>("consoleArgs");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("reached"); // the console event that shows the state is reached
    QTest::addColumn<int>("saysBefore");  // lines out before the stop
    // Neither this row nor the next has a console event beyond "connected", as the console falls
    // silent at that point.
    QTest::newRow("greeting") << QStringList{"--no-greeting"} << false << "connected" << 0;
    QTest::newRow("login") << QStringList{"--silent-login"} << false << "connected" << 0;
    // A minute is far longer than the test runs, so the program is still waiting for the answer
    // when it is stopped.
    QTest::newRow("confirmation") << QStringList{"--answer-delay-ms", "60000"} << false
                                  << "say first" << 1;
    // The console answers normally here; multi mode with more lines to come is what puts the
    // program into the pause.
    QTest::newRow("pause") << QStringList{} << true << "say first" << 1;
}

void TestHeadless::stopEndsAtOnceInEveryState()
{
    QFETCH(QStringList, consoleArgs);
    QFETCH(bool, multi);
    QFETCH(QString, reached);
    QFETCH(int, saysBefore);
    PracticeConsole server;
    QVERIFY(server.start(consoleArgs, Password));
    TempStartDir dir;
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, multi),
               QStringLiteral("first\nsecond\nthird"));
    const auto headless = program(); // the real 3000 ms between the lines
    QVERIFY(headless->start(dir.path()));
    QVERIFY(server.waitForEvent(reached, FirstTickMs + TickSlackMs));
    QTest::qWait(300); // well inside the wait: the login line or the say is out

    QElapsedTimer clock;
    clock.start();
    headless->terminate();
    // Waits longer than the second allowed below, so that a stop that is too slow is reported with
    // its measured time.
    QVERIFY(headless->waitForFinished(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(headless->finishedNormally());
    QCOMPARE(headless->exitCode(), 0);
    // Gives the console time to report a line sent at the last moment; counted at once, such a
    // line could be missed.
    QTest::qWait(200);
    QCOMPARE(server.says().size(), saysBefore);
    // Breaking off a wait because of a stop is a normal end, so the run may not log it as an
    // error.
    QVERIFY(runErrors(*headless).isEmpty());
    expectCleanLog(*headless);
}

void TestHeadless::badEditThenSighupKeepsTheRunningList_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty message file") << "empty"
                                        << "has no line to send";
    QTest::newRow("no message file") << "remove"
                                     << "No message file";
    QTest::newRow("port that is no number") << "port"
                                            << "'67l1' is not a valid console port";
}

// A reload that fails must change nothing: the list, the place in it and the connection stay as
// they were, and the log gets one error with the reason.
void TestHeadless::badEditThenSighupKeepsTheRunningList()
{
    QFETCH(QString, edit);
    QFETCH(QString, reason);
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
               QStringLiteral("old 1\nold 2\nold 3"));
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    QVERIFY(server.waitForSays(1, FirstTickMs + TickSlackMs));

    const QString messages = dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt"));
    // One of the lines holds a blank, so the file is not of zero length; lines of white space
    // alone do not count as lines to send.
    if (edit == QLatin1String("empty"))
        writeBytes(messages, "\r\n \r\n");
    else if (edit == QLatin1String("remove"))
        QVERIFY(QFile::remove(messages));
    else
        writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
                   settingsFileBytes(QStringLiteral("67l1"), Password, NoChoice, false));
    headless->hangUp();

    // The run goes on where it stood, with the list it had.
    QVERIFY(server.waitForSays(2, FirstTickMs + TickSlackMs));
    headless->terminate();
    QVERIFY(headless->waitForFinished(2000));
    QCOMPARE(headless->exitCode(), 0);
    // "old 2" shows that the place was kept: a list started afresh would have sent "old 1" again.
    QCOMPARE(server.says(), (QStringList{"old 1", "old 2"}));
    // Still one login, so the failed reload did not cost the connection either.
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 1);
    const QStringList errors = runErrors(*headless);
    QVERIFY2(errors.size() == 1, qPrintable(headless->logLines().join(u'\n')));
    QVERIFY2(errors.constFirst().contains(QStringLiteral("Reload failed")) &&
                 errors.constFirst().contains(reason),
             qPrintable(errors.constFirst()));
    expectCleanLog(*headless);
}

void TestHeadless::messageFileWithoutLinesIsBadSettings_data()
{
    QTest::addColumn<QByteArray>("bytes"); // of the message file; "-": none
    QTest::newRow("no message file") << QByteArray("-");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only blank lines") << QByteArray("\r\n  \r\n\t\r\n");
}

void TestHeadless::messageFileWithoutLinesIsBadSettings()
{
    QFETCH(QByteArray, bytes);
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    // Writes a message file in any case; the row then removes it or replaces its content.
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, false), {});
    const QString messages = dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt"));
    if (bytes == "-")
        QVERIFY(QFile::remove(messages));
    else
        writeBytes(messages, bytes);
    const auto headless = program();
    QVERIFY(headless->start(dir.path()));
    // The limit is the time of the first tick: the program has to find the fault while it starts,
    // not when it first wants to send.
    QVERIFY(headless->waitForFinished(FirstTickMs));
    QCOMPARE(headless->exitCode(), 78);
    const QStringList errors = runErrors(*headless);
    QVERIFY2(errors.size() == 1, qPrintable(headless->logLines().join(u'\n')));
    QVERIFY2(errors.constFirst().contains(QStringLiteral("VaskelBellcast_Messages.txt")),
             qPrintable(errors.constFirst()));
    // The files are judged before the console is contacted, so it sees no connection at all.
    QCOMPARE(server.events().count(QStringLiteral("connected")), 0);
}

void TestHeadless::serviceManagerHearsReadyReloadWatchdogAndStop()
{
#ifdef Q_OS_LINUX
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, false),
               QStringLiteral("one"));
    QTemporaryDir sockets;
    QVERIFY(sockets.isValid());
    NotifySocket notify(sockets.filePath(QStringLiteral("notify")));
    QVERIFY(notify.bound());
    const auto headless = program();
    // The program gets both variables through its environment, so they have to be set before
    // start().
    headless->setEnvironmentVariable(QStringLiteral("NOTIFY_SOCKET"),
                                     sockets.filePath(QStringLiteral("notify")));
    headless->setEnvironmentVariable(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("200000"));
    QVERIFY(headless->start(dir.path()));

    // Ready only once logged in, before any line.
    QVERIFY(notify.waitFor(QStringLiteral("READY=1")));
    // Checked without a wait: if "READY=1" came before the login, the event could still be
    // missing. The next line holds because the first tick is still seconds away.
    QVERIFY(server.events().contains(QStringLiteral("login ok")));
    QVERIFY(server.says().isEmpty());
    QVERIFY(notify.waitFor(QStringLiteral("WATCHDOG=1"), 3));

    headless->hangUp();
    // The second "READY=1" since the start: the first belongs to the start, this one ends the
    // reload.
    QVERIFY(notify.waitFor(QStringLiteral("READY=1"), 2));
    const QStringList states = notify.states();
    // Also fails if "RELOADING=1" never came: its index is then -1, below that of any state in the
    // list.
    QVERIFY(states.indexOf(QStringLiteral("RELOADING=1")) >
            states.indexOf(QStringLiteral("READY=1")));

    headless->terminate();
    QVERIFY(headless->waitForFinished(2000));
    QCOMPARE(headless->exitCode(), 0);
    // Works after the program has ended, because datagrams already sent stay in the socket until
    // they are read.
    QVERIFY(notify.waitFor(QStringLiteral("STOPPING=1")));
#else
    QSKIP("the notify protocol is Linux only");
#endif
}

void TestHeadless::watchdogHearsFromInsideEveryConfirmationWait()
{
#ifdef Q_OS_LINUX
    // Each line confirmed later than the pause between lines: the program
    // goes from one confirmation wait to the next, and the event loop does not
    // turn until the pass is over.
    PracticeConsole server;
    // Each answer takes 300 ms against a pause of 50 ms, so the pause is long over when a
    // confirmation arrives and the next line follows at once.
    QVERIFY(server.start({QStringLiteral("--answer-delay-ms"), QStringLiteral("300")}, Password));
    TempStartDir dir;
    const QStringList lines{"one", "two", "three", "four"};
    writeFiles(dir.path(),
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, true),
               lines.join(u'\n'));
    QTemporaryDir sockets;
    QVERIFY(sockets.isValid());
    NotifySocket notify(sockets.filePath(QStringLiteral("notify")));
    QVERIFY(notify.bound());
    const auto headless = program();
    headless->setEnvironmentVariable(QStringLiteral("NOTIFY_SOCKET"),
                                     sockets.filePath(QStringLiteral("notify")));
    // A sign of life is due every 100 ms.
    headless->setEnvironmentVariable(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("200000"));
    QVERIFY(headless->start(dir.path(), {QStringLiteral("--line-pause-ms=50")}));
    QVERIFY(notify.waitFor(QStringLiteral("READY=1")));

    const QString ping = QStringLiteral("WATCHDOG=1");
    // The last line is left out: once it is confirmed the pass is over, the event loop turns
    // again, and signs of life could come from there.
    for (qsizetype line = 1; line < lines.size(); ++line) {
        QVERIFY(server.waitForSays(int(line), FirstTickMs + TickSlackMs));
        // While the console is frozen the program can only be waiting for a
        // confirmation (this line's, or a later one's if this one came
        // already): every sign of life sent after the freeze comes from inside
        // that wait. Each sent before it is in the socket already.
        QVERIFY(server.freeze());
        // Reading the states empties the socket, so signs of life sent before the freeze are in
        // this count and do not pass for new ones. Three more take about 300 ms at one every 100
        // ms.
        const qsizetype before = notify.states().count(ping);
        // Well inside the 10 s a confirmation may take.
        QVERIFY2(notify.waitFor(ping, int(before) + 3, 5000),
                 qPrintable(QStringLiteral("line %1: %2 signs of life while it waited")
                                .arg(line)
                                .arg(notify.states().count(ping) - before)));
        // Has to come before the next round: a frozen console confirms nothing, and the program
        // would run into its limit for a confirmation.
        QVERIFY(server.thaw());
    }
    QVERIFY(server.waitForSays(int(lines.size()), 5000));
    headless->terminate();
    QVERIFY(headless->waitForFinished(2000));
    QCOMPARE(headless->exitCode(), 0);
    // The freezes may delay the pass but not change it: each line once, in order.
    QCOMPARE(server.says(), lines);
    expectCleanLog(*headless);
#else
    QSKIP("the notify protocol is Linux only");
#endif
}

VB_TEST_MAIN(TestHeadless)
#include "tst_headless.moc"
