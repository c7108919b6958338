// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConsoleSession.h"

#include "EngineAnswers.h"
#include "EventLog.h"
#include "NativeSocket.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QByteArray Banner = "### Vaskel-Bellcast practice console, Battlefield 2 rcon style.\n";
const QByteArray SeedPrefix = "### Digest seed: ";
const QByteArray LoginPrefix = "login ";
const QByteArray SayPrefix = "exec game.sayall \"";
const QByteArray ExecPrefix = "exec ";
const QByteArray ServerPrefix = "Server: ";
const QByteArray LoginAccepted = "Authentication successful, rcon ready.\n";
const QByteArray LoginRefused = "Authentication failed.\n";

// A command prefixed with this byte asks for an answer, which ends with 0x04.
constexpr char AnswerRequest = '\x02';
constexpr char AnswerEnd = '\x04';

// As the game's console: it takes in at most this much at a time, and cuts
// off a client that has sent more than MaxPendingBytes of a line without its
// line feed once a read has left a partial line. A line longer than a read
// can never be completed.
constexpr qsizetype ReadBytes = 1024;
constexpr qsizetype MaxPendingBytes = 128;
// The game shows at most this much of what is between a say's quotes.
constexpr qsizetype MaxSayBytes = 243;
constexpr qsizetype FloodReplyBytes = qsizetype{64} * 1024;
// Small enough that a client writing to a console that stopped reading soon blocks.
constexpr int DeafReceiveBuffer = 4096;

QByteArray randomSeed()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray seed;
    for (int i = 0; i < 16; ++i)
        seed += letters[QRandomGenerator::global()->bounded(52)];
    return seed;
}

// Random bytes that never contain a line feed, so no seed line can ever end.
QByteArray randomGarbage(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) {
        do
            byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        while (byte == '\n');
    }
    return bytes;
}

// What is between a say command's quotes.
QByteArray quotedSayText(const QByteArray& command)
{
    QByteArray quoted = command.mid(SayPrefix.size());
    const qsizetype closingQuote = quoted.lastIndexOf('"');
    if (closingQuote >= 0)
        quoted.truncate(closingQuote);
    return quoted;
}

} // namespace

ConsoleSession::ConsoleSession(QTcpSocket* socket, const PracticeOptions& options, EventLog& log,
                               ServerState& state, QObject* parent)
    : QObject(parent), m_socket(socket), m_options(options), m_log(log), m_state(state),
      m_seed(options.seed.isEmpty() ? randomSeed() : options.seed)
{
    ++m_state.clients;
    m_socket->setParent(this);
    // Each greeting piece should leave as its own segment.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &ConsoleSession::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ConsoleSession::onDisconnected);

    m_log.event("connected");
    QTimer::singleShot(m_options.loginTimeLimitMs, this, &ConsoleSession::enforceLoginTimeLimit);
    greet();
}

ConsoleSession::~ConsoleSession()
{
    --m_state.clients;
    // The socket dies with us; its last signals must not reach a half-destroyed session.
    if (m_socket)
        m_socket->disconnect(this);
}

void ConsoleSession::greet()
{
    if (m_options.noGreeting)
        return;
    if (m_options.garbageGreetingBytes >= 0) {
        send(randomGarbage(m_options.garbageGreetingBytes));
        return;
    }

    const QByteArray seedLine = SeedPrefix + m_seed + '\n';
    if (m_options.resetDuringGreeting) {
        resetAfterBanner(Banner);
        return;
    }
    if (m_options.greetingBytewiseMs >= 0) {
        sendGreetingBytewise(Banner + seedLine + '\n');
        return;
    }
    switch (m_options.greetingChunks) {
    case 1:
        sendGreetingPieces({Banner + seedLine + '\n'});
        break;
    case 2:
        sendGreetingPieces({Banner, seedLine + '\n'});
        break;
    default:
        sendGreetingPieces({Banner, seedLine, QByteArray("\n")});
        break;
    }
}

void ConsoleSession::sendGreetingPieces(QList<QByteArray> pieces)
{
    if (pieces.isEmpty())
        return;
    send(pieces.takeFirst());
    if (pieces.isEmpty())
        return;
    if (m_options.chunkDelayMs == 0) {
        // flush() in send() hands each piece to the system as a write of its own.
        for (const QByteArray& piece : std::as_const(pieces))
            send(piece);
        return;
    }
    QTimer::singleShot(m_options.chunkDelayMs, this,
                       [this, pieces] { sendGreetingPieces(pieces); });
}

void ConsoleSession::sendGreetingBytewise(const QByteArray& greeting)
{
    auto* timer = new QTimer(this);
    timer->setInterval(m_options.greetingBytewiseMs / static_cast<int>(greeting.size()));
    connect(timer, &QTimer::timeout, this, [this, timer, greeting, next = qsizetype(0)]() mutable {
        send(greeting.mid(next++, 1));
        if (next == greeting.size())
            timer->deleteLater();
    });
    timer->start();
}

void ConsoleSession::resetAfterBanner(const QByteArray& banner)
{
    send(banner);
    // Give the banner time to reach the client: a reset throws away unsent bytes.
    QTimer::singleShot(50, this, [this] {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        setResetOnClose(m_socket->socketDescriptor());
        m_socket->abort();
    });
}

void ConsoleSession::enforceLoginTimeLimit()
{
    // A hung server closes nothing.
    if (m_stage != Stage::AwaitingLogin || m_closing || m_state.hung)
        return;
    qWarning("practice-console: no login within %d ms; closing", m_options.loginTimeLimitMs);
    closeConnection();
}

void ConsoleSession::onReadyRead()
{
    if (m_stage == Stage::Deaf || m_stage == Stage::Silent || m_closing || m_state.hung)
        return;
    while (m_socket->bytesAvailable() > 0) {
        m_received += m_socket->read(ReadBytes);

        qsizetype start = 0;
        for (qsizetype end; (end = m_received.indexOf('\n', start)) >= 0; start = end + 1) {
            handleLine(m_received.mid(start, end - start));
            if (m_closing || m_stage == Stage::Deaf || m_stage == Stage::Silent || m_state.hung) {
                m_received.clear();
                return;
            }
        }
        m_received.remove(0, start);

        if (m_received.size() > MaxPendingBytes) {
            qWarning("practice-console: %lld bytes without a line feed; closing",
                     static_cast<long long>(m_received.size()));
            m_received.clear();
            closeConnection();
            return;
        }
    }
}

void ConsoleSession::handleLine(const QByteArray& line)
{
    if (m_stage == Stage::AwaitingLogin) {
        if (line.startsWith(LoginPrefix)) {
            handleLogin(line);
        } else if (!m_options.ignoreLinesBeforeLogin) {
            qWarning("practice-console: a line other than a login before the login; closing");
            closeConnection();
        }
        return;
    }
    handleCommand(line);
}

void ConsoleSession::handleLogin(const QByteArray& line)
{
    const QByteArray seedAndPassword = m_seed + m_options.password;
    const QByteArray expected =
        LoginPrefix + QCryptographicHash::hash(seedAndPassword, QCryptographicHash::Md5).toHex();
    const bool accepted = line == expected;
    m_log.event(accepted ? "login ok" : "login failed");

    if (!accepted) {
        if (m_options.silentLogin)
            return;
        send(LoginRefused);
        if (!m_options.keepOpenAfterFailedLogin)
            closeConnection();
        return;
    }

    m_stage = Stage::LoggedIn;
    if (!m_options.silentLogin)
        send(LoginAccepted);
    if (m_options.closeAfterLogin) {
        closeConnection();
    } else if (m_options.stopReading) {
        m_stage = Stage::Deaf;
        // Qt stops taking data off the socket once its buffer holds one byte; the
        // small system buffer then fills quickly and the client's writes stall.
        m_socket->setReadBufferSize(1);
        m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                  DeafReceiveBuffer);
    }
}

void ConsoleSession::handleCommand(const QByteArray& line)
{
    const bool wantsAnswer = line.startsWith(AnswerRequest);
    const QByteArray command = wantsAnswer ? line.mid(1) : line;
    const bool isSay = command.startsWith(SayPrefix);
    const bool refused = isSay && !m_options.refuseSays.isEmpty();

    if (m_options.unconfirmedAfterSays > 0 && m_state.says >= m_options.unconfirmedAfterSays) {
        if (isSay)
            m_log.event("unconfirmed say " + sayShown(quotedSayText(command)));
        return;
    }

    // A say is in the log before its answer ends, as the game has broadcast
    // it before its console answers: a client that has its confirmation can
    // count on the event being there, even if the console is ended right after.
    if (isSay)
        m_log.event((refused ? "refused say " : "say ") + sayShown(quotedSayText(command)));

    if (m_options.floodReplies)
        send(QByteArray(FloodReplyBytes - 1, 'x') + '\n');
    if (refused)
        send(m_options.refuseSays + '\n');
    const bool isQuery = !isSay && command.startsWith(ExecPrefix);
    const QByteArray queried = command.mid(ExecPrefix.size()).trimmed();
    // The engine's echo prints its words back, as the answer of the command.
    const bool isEcho = isQuery && queried.startsWith("echo ");
    if (isEcho) {
        const QByteArray words = queried.mid(5).trimmed();
        m_log.event("echo " + EventLog::shownAsInGame(words));
        send(words + '\n');
    }
    if (isQuery && !isEcho && m_options.engine.unansweredQueries.contains(queried)) {
        m_log.event("query " + EventLog::shownAsInGame(queried));
        return;
    }
    if (isQuery && !isEcho) {
        // Printed before the answer goes out, so a client that has its answer
        // finds the event already written.
        m_log.event("query " + EventLog::shownAsInGame(queried));
        if (const std::optional<QByteArray> answer = engineAnswer(m_options.engine, queried))
            send(*answer);
    }
    if (wantsAnswer) {
        if (m_options.answerDelayMs > 0)
            QTimer::singleShot(m_options.answerDelayMs, this,
                               [this] { send(QByteArray(1, AnswerEnd)); });
        else
            send(QByteArray(1, AnswerEnd));
    }

    if (!isSay || refused)
        return;
    ++m_says;
    ++m_state.says;
    if (m_options.closeAfterSays > 0 && m_says >= m_options.closeAfterSays)
        closeConnection();
    if (m_options.dropSilentlyAfterSays > 0 && m_says >= m_options.dropSilentlyAfterSays)
        m_stage = Stage::Silent;
    if (m_options.hangAfterSays > 0 && m_says >= m_options.hangAfterSays)
        emit hangRequested();
}

QByteArray ConsoleSession::sayShown(const QByteArray& quoted) const
{
    const auto withoutPrefix = [](QByteArray text) {
        if (text.startsWith(ServerPrefix))
            text.remove(0, ServerPrefix.size());
        return text;
    };
    if (m_options.hexSays)
        return withoutPrefix(quoted).toHex(' ');
    if (quoted.size() > MaxSayBytes)
        qWarning("practice-console: a say of %lld bytes between its quotes; the game shows %lld",
                 static_cast<long long>(quoted.size()), static_cast<long long>(MaxSayBytes));
    return EventLog::shownAsInGame(withoutPrefix(quoted.left(MaxSayBytes)));
}

void ConsoleSession::send(const QByteArray& bytes)
{
    if (m_stage == Stage::Silent || m_state.hung || !m_socket ||
        m_socket->state() != QAbstractSocket::ConnectedState || bytes.isEmpty())
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void ConsoleSession::closeConnection()
{
    m_closing = true;
    if (m_socket)
        m_socket->disconnectFromHost();
}

void ConsoleSession::onDisconnected()
{
    if (!m_reportedDisconnect) {
        m_reportedDisconnect = true;
        m_log.event("disconnected");
    }
    deleteLater();
}
