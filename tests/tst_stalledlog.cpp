// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program with a stderr nobody reads: a pipe that is full before the
// program writes its first line, as a hand run piped into a paused `less` or a
// stalled log reader leaves it. The log must cost lines, never the broadcast
// or a stop.

#include "HeadlessProgram.h"
#include "PracticeConsole.h"
#include "StalledPipe.h"
#include "TempStartDir.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

const QString Password = QStringLiteral("Pw-5c1e-never-logged");
const QString NoChoice = QStringLiteral("none"); // no interval label: the first tick after 5000 ms
constexpr int FirstTickMs = 5000;
constexpr int Slack = 10000;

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
               settingsFileBytes(QString::number(server.port()), Password, NoChoice, true));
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

class TestStalledLog final : public QObject
{
    Q_OBJECT
private slots:
    void broadcastGoesOnAndStopEndsAtOnce_data();
    void broadcastGoesOnAndStopEndsAtOnce();
    void lostLinesAreCountedOnceStderrTakesThemAgain();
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
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    const auto program = startOnStalledPipe(server, dir, pipe);
    QVERIFY(program);

    // Its first log line found stderr full; the whole pass still goes out.
    QVERIFY(server.waitForSays(PassLines, FirstTickMs + Slack));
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
    QVERIFY(server.start({}, Password));
    TempStartDir dir;
    const auto program = startOnStalledPipe(server, dir, pipe);
    QVERIFY(program);
    QVERIFY(server.waitForSays(PassLines, FirstTickMs + Slack));

    // The reader comes back; the stop's own line then finds stderr working.
    QByteArray log = pipe.readAvailable();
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
        QRegularExpression(QStringLiteral(" (\\d+) log lines were lost: standard error took "
                                          "nothing in time\\.$"))
            .match(notices.constFirst());
    QVERIFY2(lost.hasMatch(), qPrintable(notices.constFirst()));
    // Every line of the pass was either written or counted, none twice.
    QVERIFY2(lineLines < PassLines, "lines were lost");
    QCOMPARE(lineLines + lost.captured(1).toInt(), PassLines);
    // The count comes where the gap is: ahead of the line that found room again.
    const qsizetype noticeAt = lines.indexOf(notices.constFirst());
    QVERIFY2(noticeAt + 1 < lines.size() &&
                 lines.at(noticeAt + 1).contains(QStringLiteral("Stopped with exit status 0")),
             qPrintable(lines.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestStalledLog)
#include "tst_stalledlog.moc"
