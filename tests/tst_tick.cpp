// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tick as a unit: a BroadcastRun driven tick by tick in process, with a
// fixed clock, a message list whose box is a fixed number of characters wide,
// and the practice console on loopback as the server. The practice console is
// a process of its own, so it answers while the tick blocks in the real client
// on this thread, and the tick is checked against the bytes it really sends.

#include "ConsoleTestSupport.h"
#include "PracticeConsole.h"
#include "RunLogRecorder.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "run/BroadcastRun.h"
#include "run/RunPlan.h"
#include "system/StopRequest.h"

#include <QDateTime>
#include <QTest>

using namespace std::chrono_literals;
using namespace ConsoleTest;

namespace {

const QString Password = QStringLiteral("tick-pw-31");
const QDateTime FixedNow(QDate(2027, 1, 4), QTime(12, 34, 56));

// A message box that wraps a message every Width characters: one message a
// line of the text, as the message file holds them.
class CharacterBox final : public MessageList
{
public:
    static constexpr qsizetype Width = 10;

    explicit CharacterBox(const QString& text)
    {
        m_messages = text.split(u'\n');
        if (!m_messages.isEmpty() && m_messages.constLast().isEmpty())
            m_messages.removeLast();
        for (qint32 message = 0; message < m_messages.size(); ++message) {
            const QStringList parts = layOut(m_messages.at(message));
            for (qint32 part = 0; part < qMax(qsizetype(1), parts.size()); ++part)
                m_lines.append({parts.value(part), message, part});
        }
    }

    qint32 lineCount() const override { return qint32(m_lines.size()); }
    DisplayLine displayLine(qint64 index) const override
    {
        return index >= 0 && index < m_lines.size() ? m_lines.at(index) : DisplayLine();
    }
    bool indexable() const override { return true; }
    qint32 messageCount() const override { return qint32(m_messages.size()); }
    QString messageText(qint32 message) const override { return m_messages.value(message); }
    QStringList layOut(const QString& text) const override
    {
        QStringList parts;
        for (qsizetype at = 0; at < text.size(); at += Width)
            parts.append(text.mid(at, Width));
        return parts;
    }

private:
    QStringList m_messages;
    QList<DisplayLine> m_lines;
};

// A run on its own connection to the practice console, its ticks without pause.
struct TickRig
{
    TickRig(const PracticeConsole& server, const QString& list, bool multi, bool skipEmptyServer)
    {
        TLoginSettings login;
        login.HostIP = server.host();
        login.RconPort = QString::number(server.port());
        login.RconPassword = Password;
        connection.setTimeouts(roomyTimeouts());
        run = std::make_unique<BroadcastRun>(
            RunPlan(login, 60s, multi, skipEmptyServer, std::make_shared<CharacterBox>(list)),
            rotation, connection, md5, [] { return FixedNow; });
        run->start();
        hooks.pauseAfterLine = [this](TickConnection::Clock::time_point) { ++pauses; };
        hooks.stopRequested = [this] { return stopAfterPauses >= 0 && pauses >= stopAfterPauses; };
    }

    RconConnection connection;
    TMD5 md5;
    TRotationState rotation;
    std::unique_ptr<BroadcastRun> run;
    TickHooks hooks;
    int pauses = 0;
    int stopAfterPauses = -1; // none
};

} // namespace

class TestTick final : public QObject
{
    Q_OBJECT
private slots:
    void ticks_data();
    void ticks();
    void stopDuringAPassEndsItBeforeTheNextLine();
    void connectionLostMidPassIsTheRunsFailure();
    void heldLineIsLoggedOncePerCause();
    void oneMessageOutsideTheRotation();
};

void TestTick::ticks_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<bool>("skipEmptyServer");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("lineIndex");
    // A multi-mode pass pauses after each line that went out or was held back.
    QTest::addColumn<int>("pauses");

    const QStringList none;
    QTest::newRow("single: the rotation across ticks")
        << "alpha\nbravo\ncharlie" << false << false << none << 4
        << QStringList{"alpha", "bravo", "charlie", "alpha"} << 1 << 0;
    QTest::newRow("single: one line, every tick")
        << "only" << false << false << none << 3 << QStringList{"only", "only", "only"} << 0 << 0;
    QTest::newRow("single: a wrapped message, a display line a tick")
        << "0123456789abcde\nz" << false << false << none << 4
        << QStringList{"0123456789", "abcde", "z", "0123456789"} << 1 << 0;
    QTest::newRow("single: an empty line is counted, not sent")
        << "a\n\nb" << false << false << none << 3 << QStringList{"a", "b"} << 0 << 0;
    QTest::newRow("single: an empty list sends nothing")
        << "" << false << false << none << 2 << QStringList{} << 0 << 0;
    QTest::newRow("multi: every line at every tick")
        << "a\nb\nc" << true << false << none << 2 << QStringList{"a", "b", "c", "a", "b", "c"} << 0
        << 6;
    QTest::newRow("multi: an empty list sends nothing")
        << "" << true << false << none << 1 << QStringList{} << 0 << 0;
    // Filled before the wrap: 7 characters typed (one display line) are 11
    // filled (two), and the rotation moves past the message after its last.
    QTest::newRow("single: a filled message, its filled lines a tick each")
        << "{date}x\nz" << false << false << none << 4
        << QStringList{"2027-01-04", "x", "z", "2027-01-04"} << 0 << 0;
    QTest::newRow("multi: a filled message goes out whole")
        << "{date}x\nz" << true << false << none << 1 << QStringList{"2027-01-04", "x", "z"} << 0
        << 3;
    QTest::newRow("single: the fixed clock fills the time")
        << "at {time}" << false << false << none << 1 << QStringList{"at 12:34"} << 0 << 0;
    QTest::newRow("single: a held line, the rotation moves on")
        << "{map}\nb" << false << false << QStringList{"--fail-query", "maplist.list"} << 3
        << QStringList{"b"} << 1 << 0;
    QTest::newRow("multi: a held line, the others go out")
        << "a\n{players} on\nc" << true << false << QStringList{"--fail-query", "admin.listPlayers"}
        << 1 << QStringList{"a", "c"} << 0 << 3;
    QTest::newRow("quiet on an empty server: nothing, the rotation stays")
        << "a\nb" << false << true << QStringList{"--players", "0"} << 2 << QStringList{} << 0 << 0;
    QTest::newRow("quiet on an empty server: players on, it sends")
        << "a\nb" << false << true << QStringList{"--players", "2"} << 2 << QStringList{"a", "b"}
        << 0 << 0;
    QTest::newRow("multi, quiet on an empty server")
        << "a\nb" << true << true << QStringList{"--players", "0"} << 1 << QStringList{} << 0 << 0;
}

void TestTick::ticks()
{
    QFETCH(QString, list);
    QFETCH(bool, multi);
    QFETCH(bool, skipEmptyServer);
    QFETCH(QStringList, switches);
    QFETCH(int, ticks);
    QFETCH(QStringList, said);
    QFETCH(int, lineIndex);
    QFETCH(int, pauses);

    PracticeConsole server;
    QVERIFY(server.start(switches, Password));
    TickRig rig(server, list, multi, skipEmptyServer);
    for (int tick = 0; tick < ticks; ++tick)
        rig.run->tick(rig.hooks);
    QVERIFY(server.waitForEvent(QStringLiteral("login ok")));
    QVERIFY(server.waitForSays(int(said.size())));
    QCOMPARE(server.says(), said);
    QCOMPARE(rig.rotation.LineIndex, lineIndex);
    // One login for the whole run: the connection is kept between ticks.
    QCOMPARE(server.events().count(QStringLiteral("login ok")), 1);
    QCOMPARE(rig.pauses, pauses);
    QCOMPARE(rig.rotation.HoldingForPlayers, skipEmptyServer && switches.contains("0"));
}

void TestTick::stopDuringAPassEndsItBeforeTheNextLine()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TickRig rig(server, QStringLiteral("a\nb\nc"), true, false);
    rig.stopAfterPauses = 1;
    rig.run->tick(rig.hooks);
    QVERIFY(server.waitForSays(1));
    QCOMPARE(server.says(), QStringList{"a"});
    QCOMPARE(rig.rotation.CurrentLine, QStringLiteral("a"));
    // The line that was out is not counted again: the pass ended before moving on.
    QCOMPARE(rig.rotation.LineIndex, 0);
}

void TestTick::connectionLostMidPassIsTheRunsFailure()
{
    PracticeConsole server;
    QVERIFY(server.start({"--close-after-says", "1"}, Password));
    TickRig rig(server, QStringLiteral("a\nb\nc"), true, false);
    const RunLogRecorder log;
    RunLogRecorder::lines().clear();
    bool failed = false;
    try {
        rig.run->tick(rig.hooks);
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    QVERIFY(server.waitForSays(1));
    QCOMPARE(server.says(), QStringList{"a"});
    // The line that failed is not counted as sent: the rotation stands at it.
    QCOMPARE(rig.rotation.LineIndex, 1);
    const QStringList failures = RunLogRecorder::lines().filter(QStringLiteral("failed:"));
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.constFirst().startsWith(
                 QStringLiteral("Broadcast to 127.0.0.1:%1 failed:").arg(server.port())),
             qPrintable(failures.constFirst()));
}

void TestTick::heldLineIsLoggedOncePerCause()
{
    PracticeConsole server;
    QVERIFY(server.start({"--fail-query", "maplist.list"}, Password));
    TickRig rig(server, QStringLiteral("{map}"), false, false);
    const RunLogRecorder log;
    RunLogRecorder::lines().clear();
    for (int tick = 0; tick < 3; ++tick)
        rig.run->tick(rig.hooks);
    const QStringList held = RunLogRecorder::lines().filter(QStringLiteral("not sent"));
    QCOMPARE(held.size(), 3);
    QVERIFY2(held.at(0).contains(QStringLiteral("maplist.list answered")), qPrintable(held.at(0)));
    QCOMPARE(held.at(1), QStringLiteral("Line 1 of 1 not sent: {map} could not be filled."));
    QVERIFY(server.says().isEmpty());
    QCOMPARE(rig.rotation.CurrentLine, QString());
}

void TestTick::oneMessageOutsideTheRotation()
{
    PracticeConsole server;
    QVERIFY(server.start({}, Password));
    TickRig rig(server, QStringLiteral("alpha\n{date}x\ncharlie"), false, false);
    rig.run->tick(rig.hooks);
    rig.run->sendMessage(1, rig.hooks);
    QVERIFY(server.waitForSays(3));
    QCOMPARE(server.says(), (QStringList{"alpha", "2027-01-04", "x"}));
    // Its lines with the pause after each; the rotation where the tick left it.
    QCOMPARE(rig.pauses, 2);
    QCOMPARE(rig.rotation.LineIndex, 1);
    rig.run->tick(rig.hooks);
    QVERIFY(server.waitForSays(4));
    QCOMPARE(server.says().constLast(), QStringLiteral("2027-01-04"));
}

QTEST_GUILESS_MAIN(TestTick)
#include "tst_tick.moc"
