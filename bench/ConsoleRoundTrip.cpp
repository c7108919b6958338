// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Login plus one confirmed say command on loopback, connection opened and
// closed each round: RconConnection against clients that send the same bytes
// with nothing around them and wait for the same 0x04, a blocking QTcpSocket
// and (on Unix) plain system sockets.

#include "BenchConsole.h"
#include "BenchSupport.h"
#include "Benchmarks.h"
#include "Tmd5.h"
#include "console/RconConnection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTcpSocket>
#include <functional>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// These rounds run in full but are not recorded. Their say lines still reach the console, so the
// final count includes them.
constexpr int WarmUpRounds = 10;
// Limits each single wait of the QTcpSocket client, not a whole round.
constexpr int WaitMs = 5000;
const QByteArray SayText = "Round trip";

// The say command in its non-interactive form, whose answer ends with 0x04.
QByteArray sayLine()
{
    // The 0x02 byte is built apart from the text because in one literal the escape would swallow
    // the "e" of "exec" as another hex digit.
    return QByteArray(1, '\x02') + "exec game.sayall \"Server: " + SayText + "\"\n";
}

bool hasAnswerEnd(const QByteArray& received, qsizetype from)
{
    // Starting at from keeps a 0x04 in earlier bytes from counting as the answer to this command.
    return received.indexOf('\x04', from) >= 0;
}

QByteArray loginLine(const QByteArray& greeting)
{
    // The seed is what follows the 17-byte prefix of the greeting's second line.
    const qsizetype firstEnd = greeting.indexOf('\n');
    // Needs the complete second line, so callers wait for two line ends first. With the first line
    // end at index 30, the seed is the 16 bytes from 48 to 63.
    const QByteArray seed = greeting.mid(firstEnd + 1 + 17, 16);
    // The digest covers the seed followed by the password, in that order, and is sent as
    // lower-case hex.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(seed + BenchConsole::password().toLocal8Bit()), QCryptographicHash::Md5);
    return "login " + digest.toHex() + '\n';
}

// True once the bytes after the greeting's seed line hold a complete non-empty line.
bool hasLoginReply(const QByteArray& received)
{
    // With no line end yet, the inner search gives -1 and the outer one starts at 0, so it finds
    // nothing either and the result is false.
    const qsizetype seedEnd = received.indexOf('\n', received.indexOf('\n') + 1);
    if (seedEnd < 0)
        return false;
    for (qsizetype start = seedEnd + 1;;) {
        const qsizetype end = received.indexOf('\n', start);
        if (end < 0)
            return false;
        // Two line ends in a row mean an empty line, which is skipped: for "\nOK\n" the first pass
        // moves on and the second finds the reply.
        if (end > start)
            return true;
        start = end + 1;
    }
}

void checkAccepted(const QByteArray& received)
{
    if (!received.contains("Authentication successful"))
        throw std::runtime_error("the login was refused");
}

double timeRconConnection(RconConnection& connection, TMD5& md5)
{
    QElapsedTimer timer;
    // Opening and disconnecting both fall inside the timed span. The connection object is reused,
    // so its construction is not counted.
    timer.start();
    connection.openAndLogIn(BenchConsole::password(), md5);
    connection.say(QString::fromLatin1(SayText));
    connection.Disconnect();
    return double(timer.nsecsElapsed()) / 1e6;
}

double timeQTcpSocket(quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(WaitMs))
        throw std::runtime_error("QTcpSocket: no connection");
    // Turns off Nagle's algorithm, which could otherwise hold back a short command while earlier
    // data is unacknowledged.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QByteArray received;
    // TCP may deliver the greeting in pieces, so bytes are gathered until both of its lines are
    // complete.
    while (received.count('\n') < 2) {
        if (!socket.waitForReadyRead(WaitMs))
            throw std::runtime_error("QTcpSocket: no greeting");
        received += socket.readAll();
    }
    socket.write(loginLine(received));
    while (!hasLoginReply(received)) {
        if (!socket.waitForReadyRead(WaitMs))
            throw std::runtime_error("QTcpSocket: no login reply");
        received += socket.readAll();
    }
    checkAccepted(received);
    // Marks where the say's answer can begin. If 120 bytes have come by now, the search for 0x04
    // starts at index 120.
    const qsizetype answerStart = received.size();
    socket.write(sayLine());
    while (!hasAnswerEnd(received, answerStart)) {
        if (!socket.waitForReadyRead(WaitMs))
            throw std::runtime_error("QTcpSocket: the say was not confirmed");
        received += socket.readAll();
    }
    // Drops the connection at once instead of waiting for an orderly close.
    socket.abort();
    return double(timer.nsecsElapsed()) / 1e6;
}

#ifdef Q_OS_UNIX
void sendAll(int fd, const QByteArray& bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send may take only part of the bytes: if 40 of 60 go out, the next call starts at offset
        // 40 with 20 left. MSG_NOSIGNAL turns a closed peer into an error return rather than a
        // SIGPIPE that would end the process.
        const ssize_t written =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written <= 0)
            throw std::runtime_error("socket: send failed");
        sent += written;
    }
}

void receiveInto(int fd, QByteArray& received)
{
    char buffer[4096];
    // Blocks until something arrives. Zero means the peer has closed the connection, which here
    // counts as a failure because an answer is still awaited.
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0)
        throw std::runtime_error("socket: receive failed");
    received.append(buffer, got);
}

double timeSystemSocket(quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket: cannot create");
    // Closes the descriptor on every way out, including the exceptions thrown below.
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("socket: no connection");
    // The same setting as LowDelayOption in the QTcpSocket client, so the two reference clients
    // send under equal terms.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    QByteArray received;
    while (received.count('\n') < 2)
        receiveInto(fd, received);
    sendAll(fd, loginLine(received));
    while (!hasLoginReply(received))
        receiveInto(fd, received);
    checkAccepted(received);
    const qsizetype answerStart = received.size();
    sendAll(fd, sayLine());
    while (!hasAnswerEnd(received, answerStart))
        receiveInto(fd, received);
    return double(timer.nsecsElapsed()) / 1e6;
}
#endif

struct Client
{
    QString name;
    // Runs one complete round and returns its time in milliseconds, or throws if the round fails.
    std::function<double()> round;
    QList<double> times;
};

// Takes a copy because it sorts. The index is rounded down: for 50 values, 49 * 0.9 = 44.1 picks
// index 44, the 45th smallest. An empty list gives 0.
double percentile90(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.value(qsizetype(double(values.size() - 1) * 0.9));
}

} // namespace

// rounds must be at least 1, since the fastest time is read from each client's list without a
// check for an empty one.
int runConsoleRoundTrip(int rounds)
{
    Bench::printHeading(
        QStringLiteral("Login plus one confirmed say command on loopback, %1 rounds each")
            .arg(rounds));
    // The greeting in one write, with no pause: the console's own pacing would hide the clients.
    BenchConsole console({QStringLiteral("--greeting-chunks"), QStringLiteral("1")});
    const quint16 port = console.port();
    // Declared before the client list, whose first entry refers to this connection and to md5 by
    // reference in every round.
    RconConnection connection;
    connection.setEndpoint(QStringLiteral("127.0.0.1"), port);
    TMD5 md5;

    QList<Client> clients;
    // Must stay the first entry: the summary takes the first client as ours and the rest as
    // references.
    clients.append({QStringLiteral("RconConnection"),
                    [&] { return timeRconConnection(connection, md5); },
                    {}});
#ifdef Q_OS_UNIX
    clients.append(
        {QStringLiteral("system sockets"), [port] { return timeSystemSocket(port); }, {}});
#endif
    clients.append({QStringLiteral("QTcpSocket"), [port] { return timeQTcpSocket(port); }, {}});

    // Round robin, so a change of machine load falls on every client alike.
    for (int round = 0; round < WarmUpRounds + rounds; ++round) {
        for (Client& client : clients) {
            const double elapsed = client.round();
            if (round >= WarmUpRounds)
                client.times.append(elapsed);
            // Lets the console's output and any late socket events go by, outside the timing.
            QCoreApplication::processEvents();
        }
    }
    // Gives the last say lines time to appear in the console's output before they are counted.
    Bench::spin(200);
    // With 100 rounds and three clients, (10 + 100) * 3 = 330 lines.
    const qsizetype expected = qsizetype(WarmUpRounds + rounds) * clients.size();
    const qsizetype says = console.says().size();
    Bench::printDetail(
        QStringLiteral("say lines at the console: %1 of %2").arg(says).arg(expected));

    for (const Client& client : clients)
        Bench::printDetail(
            QStringLiteral("%1: median %2, 90th percentile %3, fastest %4")
                .arg(client.name, Bench::ms(Bench::median(client.times), 3),
                     Bench::ms(percentile90(client.times), 3),
                     Bench::ms(*std::min_element(client.times.begin(), client.times.end()), 3)));
    const double ours = Bench::median(clients.first().times);
    // Starts at 1 to skip our own entry. A median of 1.2 ms against 0.8 ms gives a ratio of 1.5
    // and meets the goal.
    for (qsizetype i = 1; i < clients.size(); ++i) {
        const double reference = Bench::median(clients[i].times);
        Bench::printRow(QStringLiteral("Login plus one confirmed say on loopback, median of %1: "
                                       "RconConnection vs %2")
                            .arg(rounds)
                            .arg(clients[i].name),
                        Bench::ms(ours, 3),
                        QStringLiteral("%1: %2").arg(clients[i].name, Bench::ms(reference, 3)),
                        Bench::ratio(ours / reference), QStringLiteral("within 2x"),
                        ours <= 2 * reference);
    }
    // Only a wrong number of say lines makes the exit code 1. A missed speed goal shows in its
    // summary row alone.
    return says == expected ? 0 : 1;
}
