// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The run's decisions without a window: the console endpoint from the login
// settings, the interval a label names, the rotation's wrap and the kind of a
// failure, which decides the exit status of a run without a window, and the
// sentence that tells the admin what failed and what to check.

#include "console/RconConnection.h"
#include "net/TcpClient.h"
#include "run/BroadcastRules.h"

#include <QTest>
#include <limits>

// Calls the rule functions directly with hand-made settings, labels, counters and exceptions, so
// no console has to answer. Login settings become a CheckedEndpoint, which gives host and port or
// throws BadSettingsError each time it is asked. A caught exception goes through runFailureOf,
// which sorts it by its type into a kind and a cause, and failureSentence joins that result with
// the login to form the text. Where a function may give no result, the tables use a marker such as
// -1 or 0.
class TestRunRules final : public QObject
{
    Q_OBJECT
private slots:
    void endpoint_data();
    void endpoint();
    void checkedEndpointIsTheLoginAsItWasTakenUp();
    void intervals_data();
    void intervals();
    void rotationWrapsOnEquality_data();
    void rotationWrapsOnEquality();
    void failureKinds();
    void failureSentences_data();
    void failureSentences();
};

// The port is text as the admin typed it. Decimal and hexadecimal, with 0x or $, are both taken,
// and the number must lie between 1 and 65535.
void TestRunRules::endpoint_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("expected"); // -1: refused
    QTest::newRow("decimal") << "6711" << 6711;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "65535" << 65535;
    QTest::newRow("zero") << "0" << -1;
    // Must be refused before it is narrowed to a port: 65536 cut to 16 bits would be 0.
    QTest::newRow("one past the highest") << "65536" << -1;
    QTest::newRow("negative") << "-6711" << -1;
    // 0x1A37 is 4096 + 2560 + 48 + 7 = 6711. A blank in front is allowed, while the "trailing
    // blank" row shows that one behind is not.
    QTest::newRow("hex after a blank") << " 0x1A37" << 6711;
    QTest::newRow("dollar hex") << "$1A37" << 6711;
    // As a signed 32-bit number this is -1 and out of range. Cut to 16 bits it would be 65535 and
    // pass as a valid port.
    QTest::newRow("all ones, -1 as 32 bits") << "$FFFFFFFF" << -1;
    QTest::newRow("trailing blank") << "6711 " << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestRunRules::endpoint()
{
    QFETCH(QString, port);
    QFETCH(int, expected);
    TLoginSettings login;
    login.HostIP = QStringLiteral("game.example");
    login.RconPort = port;
    // The display text repeats the port as typed, even when it is no valid port, so that a message
    // can show what was entered.
    QCOMPARE(endpointText(login), QStringLiteral("game.example:") + port);
    if (expected < 0) {
        try {
            CheckedEndpoint(login).endpoint();
            QFAIL("a bad port was taken");
        } catch (const BadSettingsError& error) {
            // The message has to quote the rejected text itself and, below, name the range that is
            // allowed.
            QVERIFY2(error.text().contains(QStringLiteral("'%1'").arg(port)),
                     qPrintable(error.text()));
            QVERIFY(error.text().contains(QStringLiteral("1 to 65535")));
        }
        return;
    }
    const ConsoleEndpoint endpoint = CheckedEndpoint(login).endpoint();
    QCOMPARE(endpoint.host, login.HostIP);
    QCOMPARE(int(endpoint.port), expected);
}

// A CheckedEndpoint is a snapshot. Later edits of the login must not reach it, and it keeps a bad
// port as an error that it reports on each request.
void TestRunRules::checkedEndpointIsTheLoginAsItWasTakenUp()
{
    TLoginSettings login;
    login.HostIP = QStringLiteral("game.example");
    login.RconPort = QStringLiteral("4711");
    const CheckedEndpoint good(login);
    login.RconPort = QStringLiteral("x");
    // Outside any try block on purpose: making it from a bad port must not throw, only asking for
    // the endpoint does.
    const CheckedEndpoint bad(login);
    // Changed after both objects exist. If either still looked at the login, it would now give
    // other.example or port 1.
    login.HostIP = QStringLiteral("other.example");
    login.RconPort = QStringLiteral("1");

    // Each holds what the login said when it was made, asked as often as a run asks.
    for (int tick = 0; tick < 2; ++tick) {
        QCOMPARE(good.endpoint().host, QStringLiteral("game.example"));
        QCOMPARE(int(good.endpoint().port), 4711);
        try {
            bad.endpoint();
            QFAIL("a bad port was taken");
        } catch (const BadSettingsError& error) {
            // The full text shows game.example and x, the values at the time the object was made,
            // and not the ones set since.
            QCOMPARE(error.text(), QStringLiteral("'x' is not a valid console port for "
                                                  "game.example:x; it must be a number from 1 "
                                                  "to 65535."));
        }
    }
    // Before any settings are read: the defaults.
    QCOMPARE(int(CheckedEndpoint().endpoint().port), 6711);
}

// Row -1 together with 0 milliseconds stands for a label that names no interval.
void TestRunRules::intervals_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("1 minute") << "1 minute" << 0 << 60000;
    // Ties the default to the list: its label must be found at row 4 and give 15 * 60 * 1000 =
    // 900000 ms.
    QTest::newRow("15 minutes, the default") << Defaults::interval() << 4 << 900000;
    // Labels match exactly; another case or an extra blank, as in the next row, is no match.
    QTest::newRow("another case") << "1 Minute" << -1 << 0;
    QTest::newRow("blank after") << "5 minutes " << -1 << 0;
    QTest::newRow("empty") << "" << -1 << 0;
}

void TestRunRules::intervals()
{
    QFETCH(QString, label);
    QFETCH(int, row);
    QFETCH(int, milliseconds);
    // Both functions return an optional. The fallback values cannot be mistaken for a hit, as rows
    // start at 0 and no interval is 0 ms.
    QCOMPARE(intervalRow(label).value_or(-1), row);
    QCOMPARE(intervalForLabel(label).value_or(std::chrono::milliseconds(0)).count(), milliseconds);
}

// The index goes up by one and returns to 0 only when it then equals the count: 2 of 3 becomes 3
// and wraps, 0 of 1 becomes 1 and wraps.
void TestRunRules::rotationWrapsOnEquality_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::newRow("moves on") << 0 << 3 << 1;
    QTest::newRow("wraps at the end") << 2 << 3 << 0;
    QTest::newRow("one line stays") << 0 << 1 << 0;
    // 5 becomes 6, which is not equal to 0, so nothing wraps. A test for "greater or equal" would
    // give 0 here.
    QTest::newRow("empty list only grows") << 5 << 0 << 6;
    // One more would overflow a signed 32-bit integer, so the index stays where it is.
    QTest::newRow("stops at the largest index")
        << std::numeric_limits<qint32>::max() << 0 << std::numeric_limits<qint32>::max();
}

void TestRunRules::rotationWrapsOnEquality()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, next);
    TRotationState rotation;
    rotation.LineIndex = index;
    rotation.LineCount = count;
    advanceRotation(rotation);
    QCOMPARE(rotation.LineIndex, next);
}

void TestRunRules::failureKinds()
{
    // Throws and catches the error because runFailureOf takes an exception pointer, which exists
    // only while an exception is being handled. The auto parameter keeps the concrete type; a
    // parameter of a base class would slice it, and the kind depends on the type.
    const auto kindOf = [](auto error) {
        try {
            throw error;
        } catch (...) {
            return runFailureOf(std::current_exception());
        }
    };
    const RunFailure badPort = kindOf(BadSettingsError(QStringLiteral("bad port")));
    QCOMPARE(int(badPort.kind), int(RunFailureKind::BadSettings));
    QCOMPARE(badPort.reason, QStringLiteral("bad port"));
    QCOMPARE(int(kindOf(LoginRefusedError(QStringLiteral("no"))).kind),
             int(RunFailureKind::LoginRefused));
    // The text says "refused", yet this is no refused login: the type decides, not the words.
    QCOMPARE(int(kindOf(VbError(QStringLiteral("refused connection"))).kind),
             int(RunFailureKind::ServerUnavailable));
    // An exception from outside the program's own error types must be sorted too, and counts as an
    // unavailable server.
    QCOMPARE(int(kindOf(std::runtime_error("anything else")).kind),
             int(RunFailureKind::ServerUnavailable));
}

// "which" selects the exception that failureSentences throws, so its numbers must stay in step
// with the switch there.
void TestRunRules::failureSentences_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("sentence");
    using Cause = RunFailureCause;
    // The reason already gives the advice, so nothing is added; a hint by cause would say it
    // twice.
    QTest::newRow("refused login: the reason says what to check")
        << 0 << "bf2.example:4711 refused the login; check the console password."
        << int(Cause::LoginRefused)
        << "bf2.example:4711 refused the login; check the console password.";
    // The closing full stop of the reason gives way to "; " and the advice that belongs to the
    // cause.
    QTest::newRow("connect")
        << 1 << "Could not connect to bf2.example:4711 (Connection refused)."
        << int(Cause::Unreachable)
        << "Could not connect to bf2.example:4711 (Connection refused); check the server "
           "address, the port and the firewall.";
    // The same exception type as the row above, but this reason names only the host and not
    // host:port. The endpoint is therefore put in front, and "The" becomes "the" as it no longer
    // begins the sentence.
    QTest::newRow("name lookup: the server is put in front")
        << 2 << "The server address \"bf2.example\" could not be found (Host not found)."
        << int(Cause::Unreachable)
        << "bf2.example:4711: the server address \"bf2.example\" could not be found (Host not "
           "found); check the server address, the port and the firewall.";
    QTest::newRow("no answer") << 3 << "bf2.example:4711 did not confirm the line within 10000 ms."
                               << int(Cause::NoAnswer)
                               << "bf2.example:4711 did not confirm the line within 10000 ms; the "
                                  "server may be frozen.";
    // Another exception type than in the row before, with the same cause and thus the same advice.
    QTest::newRow("a greeting that never came")
        << 4 << "bf2.example:4711 sent nothing for 10000 ms." << int(Cause::NoAnswer)
        << "bf2.example:4711 sent nothing for 10000 ms; the server may be frozen.";
    QTest::newRow("closed") << 5 << "The connection to bf2.example:4711 is closed."
                            << int(Cause::ConnectionClosed)
                            << "The connection to bf2.example:4711 is closed; check that the "
                               "server is still running.";
    QTest::newRow("anything else: the reason alone")
        << 6 << "bf2.example:4711 answered the line with \"unknown command\"." << int(Cause::Other)
        << "bf2.example:4711 answered the line with \"unknown command\".";
}

void TestRunRules::failureSentences()
{
    QFETCH(int, which);
    QFETCH(QString, reason);
    QFETCH(int, cause);
    QFETCH(QString, sentence);
    RunFailure failure;
    try {
        // Cases 1 and 2 throw the same type and differ only in their reason. Row 6 falls to the
        // default, an answer that was neither a refused login nor a lost connection.
        switch (which) {
        case 0:
            throw LoginRefusedError(reason);
        case 1:
        case 2:
            throw TcpConnectError(reason);
        case 3:
            throw RconLineUnconfirmed(reason);
        case 4:
            throw TcpTimeoutError(reason);
        case 5:
            throw TcpClosedError(reason);
        default:
            throw RconLineRefused(reason);
        }
    } catch (...) {
        failure = runFailureOf(std::current_exception());
    }
    QCOMPARE(int(failure.cause), cause);
    // The reason must come through unchanged; only failureSentence rewords it.
    QCOMPARE(failure.reason, reason);
    // Host and port are the ones used in the reasons above, so the sentence can tell whether a
    // reason already names the server.
    const TLoginSettings login{QStringLiteral("bf2.example"), QStringLiteral("4711"), {}};
    QCOMPARE(failureSentence(login, failure), sentence);
}

QTEST_GUILESS_MAIN(TestRunRules)
#include "tst_runrules.moc"
