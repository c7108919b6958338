// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stderr nobody reads: a pipe that is full before the program writes its
// first line, as a hand run piped into a paused `less` or a stalled log reader
// leaves it. The log must cost lines, never the broadcast or a stop: in the
// real program with --headless, and in the window's run with the program's
// log writer taking this test's own log. A dry run's standard output that
// nobody reads never keeps a stop from ending it either.

#include "GuiSeams.h"
#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "RunTestBase.h"
#include "StalledPipe.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "system/LogWriter.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Not RunTestBase's, which the window's run uses.
const QString ConsolePassword = QStringLiteral("Pw-5c1e-never-logged");
const QString NoChoice = QStringLiteral("none"); // no interval label: the first tick after 5000 ms

// Far more log than the program keeps waiting for a stalled stderr.
constexpr int PassLines = 300;

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

// A multi-mode list with almost no pause between the lines: one log line each,
// as fast as the console confirms them.
std::unique_ptr<HeadlessProgram> startOnStalledPipe(const PracticeConsole& server,
                                                    const TempStartDir& dir, StalledPipe& pipe)
{
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QString::number(server.port()), ConsolePassword, NoChoice, true));
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")),
               numberedLines(PassLines).toLatin1().replace("\n", "\r\n"));
    auto program = std::make_unique<HeadlessProgram>(QStringLiteral(VB_PROGRAM));
    program->setStderrDescriptor(pipe.writeEnd());
    if (!program->start(dir.path(), {QStringLiteral("--line-pause-ms=1")}))
        return nullptr;
    // Only the program holds the pipe now: it ends when the program ends.
    pipe.closeWriteEnd();
    return program;
}

} // namespace

class TestStalledLog final : public RunTestBase
{
    Q_OBJECT
private slots:
    void broadcastGoesOnAndStopEndsAtOnce_data();
    void broadcastGoesOnAndStopEndsAtOnce();
    void lostLinesAreCountedOnceStderrTakesThemAgain();
    void windowRunGoesOnWithAStalledStderr();
    void dryRunWithAnUnreadOutputEndsOnStop();
};

void TestStalledLog::broadcastGoesOnAndStopEndsAtOnce_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("SIGTERM") << false;
    QTest::newRow("SIGINT") << true;
}

void TestStalledLog::broadcastGoesOnAndStopEndsAtOnce()
{
    QFETCH(bool, interrupt);
    StalledPipe pipe;
    QVERIFY(pipe.isFull());
    PracticeConsole server;
    QVERIFY(server.start({}, ConsolePassword));
    TempStartDir dir;
    const auto program = startOnStalledPipe(server, dir, pipe);
    QVERIFY(program);

    // Its first log line found stderr full; the whole pass still goes out.
    QVERIFY2(server.waitForSays(PassLines, FirstTickMs + TickSlackMs),
             qPrintable(server.events().mid(0, 5).join(u',')));
    QCOMPARE(server.says().constLast(), QStringLiteral("line %1").arg(PassLines));

    QElapsedTimer clock;
    clock.start();
    if (interrupt)
        program->interrupt();
    else
        program->terminate();
    QVERIFY(program->waitForFinished(5000));
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(program->finishedNormally());
    QCOMPARE(program->exitCode(), 0);
    // Nobody read the pipe: nothing of the program's got in after the filler.
    const QByteArray inPipe = pipe.readAvailable();
    QCOMPARE(inPipe, QByteArray(inPipe.size(), 'f'));
}

void TestStalledLog::lostLinesAreCountedOnceStderrTakesThemAgain()
{
    StalledPipe pipe;
    QVERIFY(pipe.isFull());
    PracticeConsole server;
    QVERIFY(server.start({}, ConsolePassword));
    TempStartDir dir;
    const auto program = startOnStalledPipe(server, dir, pipe);
    QVERIFY(program);
    QVERIFY(server.waitForSays(PassLines, FirstTickMs + TickSlackMs));

    // The reader comes back: what waited goes out, then the count of what did not.
    QByteArray log;
    QVERIFY(pipe.readUntil(log, "vaskel.log: warning: ", 10000));
    program->terminate();
    QVERIFY(pipe.readToEnd(log, 5000));
    QVERIFY(program->waitForFinished(5000));
    QCOMPARE(program->exitCode(), 0);

    const QStringList lines =
        QString::fromUtf8(log).remove(QRegularExpression(QStringLiteral("^f+"))).split(u'\n');
    const qsizetype lineLines =
        lines.filter(QRegularExpression(QStringLiteral(" vaskel\\.run: Line \\d+ of "))).size();
    const QStringList notices = lines.filter(QStringLiteral("vaskel.log: warning: "));
    QVERIFY2(notices.size() == 1, qPrintable(lines.join(u'\n')));
    const QRegularExpressionMatch lost =
        QRegularExpression(
            QStringLiteral("^\\S+ \\S+ vaskel\\.log: warning: Log lines lost while standard "
                           "error took nothing: (\\d+)\\.$"))
            .match(notices.constFirst());
    QVERIFY2(lost.hasMatch(), qPrintable(notices.constFirst()));
    // Every line of the pass was either written or counted, none twice.
    QVERIFY2(lineLines < PassLines, "lines were lost");
    QCOMPARE(lineLines + lost.captured(1).toInt(), PassLines);
    // The count comes where the gap is: after the last line that got in, and
    // before the stop's own line, which found stderr working again.
    const qsizetype noticeAt = lines.indexOf(notices.constFirst());
    QVERIFY2(lines.at(noticeAt - 1).contains(QStringLiteral(" vaskel.run: Line ")),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(noticeAt + 1 < lines.size() &&
                 lines.at(noticeAt + 1).contains(QStringLiteral("Stopped with exit status 0")),
             qPrintable(lines.join(u'\n')));
}

void TestStalledLog::windowRunGoesOnWithAStalledStderr()
{
    StalledPipe pipe;
    QVERIFY(pipe.isFull());
    // This process's stderr becomes the pipe, and its log goes through the
    // program's writer, as the program's main() sets it up.
    const int savedStderr = ::dup(STDERR_FILENO);
    QVERIFY(savedStderr >= 0);
    QVERIFY(::dup2(pipe.writeEnd(), STDERR_FILENO) == STDERR_FILENO);
    const auto restore = qScopeGuard([&] {
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
    });
    LogWriter::install();

    startServer();
    setLines(numberedLines(PassLines));
    m_form->CheckBox1->setChecked(true);
    const ScopedMultiLinePause noPause(0ms);
    m_form->StartBroadcast();
    // A log line per line sent, none of which stderr takes: the pass still
    // runs to its end and the window to its next event.
    tick();
    QVERIFY(m_server->waitForSays(PassLines, 10000));
    QCOMPARE(says().constLast(), QStringLiteral("line %1").arg(PassLines));
    QVERIFY(m_form->isRunning());
    QVERIFY(boxes().isEmpty());
    m_form->StopBroadcast();
}

void TestStalledLog::dryRunWithAnUnreadOutputEndsOnStop()
{
    // Far more report than the writer keeps waiting and the pipe has room for.
    constexpr int ReportLines = 3000;
    StalledPipe pipe;
    QVERIFY(pipe.isFull());
    PracticeConsole server;
    QVERIFY(server.start({}, ConsolePassword));
    TempStartDir dir;
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
               settingsFileBytes(QString::number(server.port()), ConsolePassword, NoChoice, false));
    writeBytes(dir.filePath(QStringLiteral("VaskelBellcast_Messages.txt")),
               numberedLines(ReportLines).toLatin1().replace("\n", "\r\n"));
    HeadlessProgram program{QStringLiteral(VB_PROGRAM)};
    program.setStdoutDescriptor(pipe.writeEnd());
    QVERIFY(program.start(dir.path(), {QStringLiteral("--dry-run")}));
    pipe.closeWriteEnd();

    // Logged in and reporting: the report cannot all be out, nobody reads it.
    QTRY_VERIFY_WITH_TIMEOUT(!program.logLines().filter(QStringLiteral("Dry run: what")).isEmpty(),
                             20000);
    QVERIFY(!program.waitForFinished(0));

    // It ends on the stop, not on a kill.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QVERIFY(program.finishedNormally());
    QCOMPARE(program.exitCode(), 0);
    const QByteArray inPipe = pipe.readAvailable();
    QCOMPARE(inPipe, QByteArray(inPipe.size(), 'f'));
}

VB_TEST_MAIN(TestStalledLog)
#include "tst_stalledlog.moc"
