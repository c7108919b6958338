// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SkipEmptyServer in the window's run, against a practice console whose
// players come from a file: nothing goes out while nobody is on, the rotation
// waits, and the line that was due goes out once a player joins.

#include "GuiSeams.h"
#include "PracticeConsole.h"
#include "RunLogRecorder.h"
#include "RunTestBase.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/Paths.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// Drives the broadcast by hand: a test starts a practice console, sets the message lines, starts
// the run and calls tick() for each interval, then compares the says and player-list queries the
// console received. Rewriting the players file between ticks is how players join and leave. The
// tests that need the setting write it before StartBroadcast.
class TestEmptyServer final : public RunTestBase
{
    Q_OBJECT
private slots:
    void holdsWhileNobodyIsOnAndResumesWithTheDueLine();
    void multiModeHoldsTheWholePass();
    void offByDefault();
    void unreadablePlayerListDoesNotSilenceTheRun();

private:
    QTemporaryDir m_players;
    QString playersFile() const { return m_players.filePath(QStringLiteral("players")); }
    // Replaces the whole list, one name per line; an empty array leaves an empty file. The file
    // closes on return, so the names are written out before the next tick.
    void setPlayers(const QByteArray& names)
    {
        QFile file(playersFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(names), names.size());
    }
    // A console whose players come from the file, nobody on at first.
    void startServerWithPlayersFile()
    {
        // The directory outlives a single test, so names left by an earlier one would otherwise
        // count as players here.
        QFile::remove(playersFile());
        startServer({"--players-file", playersFile()});
    }
    // The value is written as given, so a test can also try other spellings of the number.
    void skipEmptyServer(const QByteArray& value = "1")
    {
        writeBytes(SettingsPath(), "[Bellcast]\r\nSkipEmptyServer=" + value + "\r\n");
    }
};

void TestEmptyServer::holdsWhileNobodyIsOnAndResumesWithTheDueLine()
{
    startServerWithPlayersFile();
    skipEmptyServer();
    setLines(QStringLiteral("one\n{players} on\nthree"));
    m_form->StartBroadcast();
    const RunLogRecorder log;
    // The recorded lines are static: cleared here, they hold only what the ticks below log.
    RunLogRecorder::lines().clear();

    setPlayers("Ann\n");
    tick();
    QVERIFY(m_server->waitForSays(1));
    QCOMPARE(says(), QStringList{"one"});
    setPlayers("");
    tick();
    tick();
    tick();
    // One query from the tick that sent and one from each of the three held ticks. Waiting for
    // them first shows that the held ticks did ask, so the unchanged says below are not just read
    // too early.
    QTRY_COMPARE(m_server->queries().size(), 4);
    QCOMPARE(says(), QStringList{"one"});
    QCOMPARE(state().RotationState.LineIndex, 1); // the line due waits
    QVERIFY(m_form->isRunning());

    setPlayers("Ann\nBo\n");
    tick(); // the player list asked once serves the line's {players} too
    tick();
    QVERIFY(m_server->waitForSays(3));
    QCOMPARE(says(), (QStringList{"one", "2 on", "three"}));
    // One query per tick: 1 sending, 3 held, 2 sending again. A separate query for {players} would
    // make it 7.
    QCOMPARE(m_server->queries(), QStringList(6, QStringLiteral("admin.listPlayers")));
    QVERIFY(boxes().isEmpty());

    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    const QStringList lines = RunLogRecorder::lines();
    // Three ticks were held, yet the notice is expected once.
    QCOMPARE(lines.filter(QStringLiteral("Nobody is on")),
             QStringList{QStringLiteral("Nobody is on ") + endpoint +
                         QStringLiteral(" - holding the messages until a player joins.")});
    QCOMPARE(lines.filter(QStringLiteral("broadcasting again")),
             QStringList{QStringLiteral("Players are on ") + endpoint +
                         QStringLiteral(" (2): broadcasting again.")});

    // Save leaves the key as the admin wrote it.
    m_form->StopBroadcast();
    m_form->Button1Click();
    QVERIFY(readBytes(SettingsPath()).contains("SkipEmptyServer=1\r\n"));
}

void TestEmptyServer::multiModeHoldsTheWholePass()
{
    const ScopedMultiLinePause noPause(0ms);
    startServerWithPlayersFile();
    // A hexadecimal 1 must switch the setting on just as "1" does.
    skipEmptyServer("0x1");
    setLines(QStringLiteral("a\nb"));
    m_form->CheckBox1->setChecked(true);
    m_form->StartBroadcast();
    tick();
    // The pass has two lines but asks once, and with nobody on neither line goes out.
    QTRY_COMPARE(m_server->queries().size(), 1);
    QVERIFY(says().isEmpty());
    setPlayers("Ann\n");
    tick();
    QVERIFY(m_server->waitForSays(2));
    QCOMPARE(says(), (QStringList{"a", "b"}));
    QCOMPARE(m_server->queries().size(), 2); // once per tick, not per line
}

// Without the setting the line goes out and the player list is not even asked for.
void TestEmptyServer::offByDefault()
{
    startServer();
    setLines(QStringLiteral("to nobody"));
    m_form->StartBroadcast();
    tick();
    QVERIFY(m_server->waitForSays(1));
    QVERIFY(m_server->queries().isEmpty());
}

// The console fails the query itself, which must not count as an empty server: both ticks send the
// single line, so two says arrive.
void TestEmptyServer::unreadablePlayerListDoesNotSilenceTheRun()
{
    startServer({"--fail-query", "admin.listPlayers"});
    skipEmptyServer();
    setLines(QStringLiteral("still sent"));
    m_form->StartBroadcast();
    const RunLogRecorder log;
    RunLogRecorder::lines().clear();
    tick();
    tick();
    QVERIFY(m_server->waitForSays(2));
    const QStringList warned = RunLogRecorder::lines().filter(QStringLiteral("Cannot tell"));
    QCOMPARE(warned.size(), 1); // once per run
    QVERIFY2(warned.constFirst().contains(
                 QStringLiteral("(admin.listPlayers: \"rcon: unknown command\"); broadcasting as "
                                "if they were.")),
             qPrintable(warned.constFirst()));
}

VB_TEST_MAIN(TestEmptyServer)
#include "tst_emptyserver.moc"
