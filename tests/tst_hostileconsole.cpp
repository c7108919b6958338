// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A console that answers as a hostile server or a player's chosen name makes
// it answer, against the run's tick on loopback: an end marker (0x04) inside an
// answer, its tail in a later segment, an answer too long on a connection kept
// from the last tick. Each line it would fill wrongly is held back, and the
// run goes on.

#include "ScriptedConsole.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "run/SayNotices.h"

#include <QCryptographicHash>
#include <QTest>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The Id and CD-key hash lines of one player, as the engine lists them.
QByteArray playerLines(int id, const QByteArray& name)
{
    return "Id: " + QByteArray::number(id).rightJustified(2, ' ') + " - " + name +
           " is remote ip: 10.0.0." + QByteArray::number(id) + ":" +
           QByteArray::number(50000 + id) +
           "\nCD-key hash: " + QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex() +
           '\n';
}

// 20 players, the one at `odd` named by `name`; the answer's 0x04 at its end.
QByteArray playerList(int odd, const QByteArray& name)
{
    QByteArray list;
    for (int id = 0; id < 20; ++id)
        list += playerLines(id, id == odd ? name : "Player" + QByteArray::number(id));
    return list + '\x04';
}

class ListSource final : public DisplayLineSource
{
public:
    explicit ListSource(QStringList lines) : m_lines(std::move(lines)) {}
    qint32 lineCount() const override { return qint32(m_lines.size()); }
    QString lineAt(qint64 index) const override
    {
        return index >= 0 && index < m_lines.size() ? m_lines.at(index) : QString();
    }

private:
    QStringList m_lines;
};

// Every log line of the run and the console, whatever its priority.
class LogLines
{
public:
    LogLines() { m_previous = qInstallMessageHandler(&LogLines::record); }
    ~LogLines() { qInstallMessageHandler(m_previous); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    static QStringList& lines()
    {
        static QStringList recorded;
        return recorded;
    }
    static bool contain(const QString& part)
    {
        return std::any_of(lines().begin(), lines().end(),
                           [&](const QString& line) { return line.contains(part); });
    }

private:
    static void record(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (QByteArray(context.category).startsWith("vaskel."))
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

// One run against the console: its connection, rotation and notices last from
// tick to tick, as a run's do.
class Run
{
public:
    Run(quint16 port, QStringList lines, bool skipEmptyServer = false)
        : m_lines(std::move(lines)), m_skipEmptyServer(skipEmptyServer)
    {
        m_login.HostIP = QStringLiteral("127.0.0.1");
        m_login.RconPort = QString::number(port);
        m_login.RconPassword = QStringLiteral("pw");
        m_endpoint = CheckedEndpoint(m_login);
        ConsoleTimeouts timeouts;
        for (auto* limit : {&timeouts.connect, &timeouts.greeting, &timeouts.login, &timeouts.write,
                            &timeouts.answer})
            *limit = 5000ms;
        m_connection.setTimeouts(timeouts);
    }

    // The failure's text when the tick failed.
    std::optional<QString> tick()
    {
        PassControl pass;
        pass.pauseAfterLine = [](TickConnection::Clock::time_point) {};
        pass.stopRequested = [] { return false; };
        BroadcastTick tick{m_connection, m_md5, m_rotation, m_lines, pass};
        tick.notices = &m_notices;
        tick.skipEmptyServer = m_skipEmptyServer;
        try {
            runBroadcastTick(m_login, m_endpoint, false, tick);
        } catch (const VbError& error) {
            return error.text();
        }
        return std::nullopt;
    }

    RconConnection& connection() { return m_connection; }

private:
    TLoginSettings m_login;
    CheckedEndpoint m_endpoint;
    RconConnection m_connection;
    TMD5 m_md5;
    TRotationState m_rotation;
    ListSource m_lines;
    SayNotices m_notices;
    bool m_skipEmptyServer = false;
};

qsizetype count(const QList<QByteArray>& commands, const QByteArray& command)
{
    return std::count(commands.begin(), commands.end(), command);
}

} // namespace

class TestHostileConsole final : public QObject
{
    Q_OBJECT
private slots:
    void init() { LogLines::lines().clear(); }
    void endMarkerInAPlayersNameHoldsTheLine_data();
    void endMarkerInAPlayersNameHoldsTheLine();
    void tailAfterTheSayIsNotItsConfirmation();
    void tooLongAnswerOnAKeptConnectionIsAskedOnce();
    void unreadablePlayerListIsToldOncePerEpisode();
};

void TestHostileConsole::endMarkerInAPlayersNameHoldsTheLine_data()
{
    QTest::addColumn<int>("odd");
    QTest::addColumn<bool>("tailLater");
    // The tail in the same read as the 0x04, or only after the client has its
    // "answer" and goes on (a segment that ends at the player's 0x04).
    QTest::newRow("tail in the same segment") << 3 << false;
    QTest::newRow("tail in a later segment") << 3 << true;
    QTest::newRow("tail in a later segment, name in the second") << 15 << true;
}

void TestHostileConsole::endMarkerInAPlayersNameHoldsTheLine()
{
    QFETCH(int, odd);
    QFETCH(bool, tailLater);
    LogLines log;
    bool honest = false;
    const QByteArray hostile = playerList(odd, "Bad\x04Name");
    ScriptedConsole server([&](const QByteArray& command) -> ScriptedConsole::Answer {
        if (command != "exec admin.listPlayers")
            return {{"rcon: unknown command\n\x04"}};
        if (honest)
            return {{playerList(odd, "GoodName")}};
        // Segments of 1448 bytes, as over an Ethernet path; with the tail later,
        // one also ends just after the name's 0x04.
        const qsizetype inner = hostile.indexOf('\x04');
        return {ScriptedConsole::segmentsOf(
                    hostile, 1448, tailLater ? QList<qsizetype>{inner} : QList<qsizetype>{}),
                tailLater ? 300ms : 0ms};
    });
    Run run(server.port(), {QStringLiteral("{players} on")});

    const std::optional<QString> failure = run.tick();
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    // Held back: no count read from part of the list went out.
    QCOMPARE(server.says(), QList<QByteArray>{});
    QVERIFY2(LogLines::contain(QStringLiteral("not sent: {players} could not be filled")),
             qPrintable(LogLines::lines().join(u'\n')));

    // The run goes on, on a clean connection: the next tick sends the true count.
    honest = true;
    const std::optional<QString> next = run.tick();
    QVERIFY2(!next, qPrintable(next.value_or(QString())));
    QCOMPARE(server.says(), QList<QByteArray>{"Server: 20 on"});
}

void TestHostileConsole::tailAfterTheSayIsNotItsConfirmation()
{
    // No placeholder, but the server is asked for its players first: the
    // list's tail arrives only after the line went out, and must not be taken
    // for the line's answer (a refusal, which would end the run).
    LogLines log;
    const QByteArray hostile = playerList(2, "Bad\x04Name");
    const qsizetype inner = hostile.indexOf('\x04');
    ScriptedConsole server([&](const QByteArray&) -> ScriptedConsole::Answer {
        return {ScriptedConsole::segmentsOf(hostile, 1448, {inner}), 300ms};
    });
    Run run(server.port(), {QStringLiteral("hello"), QStringLiteral("again")}, true);

    for (int tick = 0; tick < 2; ++tick) {
        const std::optional<QString> failure = run.tick();
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    }
    QCOMPARE(server.says(), (QList<QByteArray>{"Server: hello", "Server: again"}));
}

void TestHostileConsole::tooLongAnswerOnAKeptConnectionIsAskedOnce()
{
    LogLines log;
    bool big = false;
    ScriptedConsole server([&](const QByteArray&) -> ScriptedConsole::Answer {
        if (!big)
            return {{playerList(1, "Someone")}};
        return {ScriptedConsole::segmentsOf(QByteArray(1024 * 1024, 'x') + '\x04', 65536)};
    });
    Run run(server.port(), {QStringLiteral("{players} on")});
    QVERIFY(!run.tick());
    QCOMPARE(server.says(), QList<QByteArray>{"Server: 20 on"});
    QVERIFY(run.connection().Connected());

    big = true;
    const std::optional<QString> failure = run.tick();
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    QCOMPARE(count(server.commands(), "exec admin.listPlayers"), 2); // once per tick
    QVERIFY2(
        LogLines::contain(QStringLiteral("answered admin.listPlayers with more than 65536 bytes")),
        qPrintable(LogLines::lines().join(u'\n')));
    QVERIFY(!LogLines::contain(QStringLiteral("kept since the last tick is gone")));
    QCOMPARE(server.says().size(), 1);
}

void TestHostileConsole::unreadablePlayerListIsToldOncePerEpisode()
{
    LogLines log;
    const QList<bool> readable{false, false, true, false, false};
    qsizetype asked = 0;
    ScriptedConsole server([&](const QByteArray&) -> ScriptedConsole::Answer {
        if (readable.value(asked++))
            return {{playerList(1, "Someone")}};
        return {{"rcon: unknown command\n\x04"}};
    });
    Run run(server.port(), {QStringLiteral("hello")}, true);
    for (qsizetype tick = 0; tick < readable.size(); ++tick)
        QVERIFY(!run.tick());
    QCOMPARE(server.says().size(), readable.size()); // sent as if players were on
    const QStringList told =
        LogLines::lines().filter(QStringLiteral("Cannot tell whether players are on"));
    QCOMPARE(told.size(), 2); // when it began, and again after a readable list
}

QTEST_GUILESS_MAIN(TestHostileConsole)
#include "tst_hostileconsole.moc"
