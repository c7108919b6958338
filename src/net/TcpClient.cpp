// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/TcpClient.h"

#include "net/HostLookup.h"
#include "net/SigpipeSuppressor.h"
#include "net/SocketOptions.h"
#include "net/SocketWait.h"
#include "text/HostPort.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Qt's waits take whole milliseconds, and 0 would mean "do not wait at all".
int waitMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, INT_MAX));
}

// One piece of a wait: short enough that a stop is seen within the check's slice.
int sliceMs(const QDeadlineTimer& deadline, const StopCheck& stop)
{
    return std::min<int>(waitMs(deadline), int(stop.slice.count()));
}

QDeadlineTimer deadlineAfter(std::chrono::milliseconds limit)
{
    return QDeadlineTimer(std::max<qint64>(limit.count(), 0));
}

QList<QHostAddress> resolve(const QString& host, const QDeadlineTimer& deadline,
                            const StopCheck& stop)
{
    QHostAddress literal;
    if (literal.setAddress(host))
        return {literal};
    try {
        return lookUpHost(host, deadline, stop);
    } catch (const HostLookupTimeout& error) {
        throw TcpLookupTimeout(error.text());
    } catch (const VbError& error) {
        throw TcpConnectError(error.text());
    }
}

} // namespace

TcpClient::TcpClient(StopCheck stop, QObject* parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_stop(std::move(stop))
{
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        if (m_discard)
            dropReceived();
    });
}

TcpClient::~TcpClient() = default;

void TcpClient::setEndpoint(const QString& host, quint16 port)
{
    m_host = host;
    m_port = port;
}

QString TcpClient::host() const
{
    return m_host;
}

quint16 TcpClient::port() const
{
    return m_port;
}

bool TcpClient::connected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QString TcpClient::endpointText() const
{
    return hostPortText(m_host, QString::number(m_port));
}

void TcpClient::connectToServer(std::chrono::milliseconds limit)
{
    close();
    m_discard = false;
    m_droppedText = 0;

    const QString host = m_host.trimmed();
    if (host.isEmpty())
        throw TcpConnectError(QStringLiteral("No server address is set."));

    const QDeadlineTimer deadline = deadlineAfter(limit);
    // A name can stand for several addresses (localhost: ::1 and 127.0.0.1);
    // try each in turn, as long as time is left.
    QString lastError;
    for (const QHostAddress& address : resolve(host, deadline, m_stop)) {
        m_stop();
        const ConnectAttempt attempt = connectInPieces(address, m_port, deadline, m_stop);
        if (attempt.outcome == ConnectAttempt::Outcome::Connected &&
            m_socket->setSocketDescriptor(attempt.descriptor)) {
            // Each command line should leave at once, not wait for the last one's ACK.
            m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // Keeps a router's mapping alive between ticks and notices a dead path
            // before the next tick sends into it.
            setKeepAlive(m_socket->socketDescriptor());
            return;
        }
        if (attempt.outcome == ConnectAttempt::Outcome::Connected) {
            lastError = m_socket->errorString();
            closeSocketDescriptor(attempt.descriptor);
            m_socket->abort();
        } else {
            lastError = attempt.error;
        }
        if (deadline.hasExpired())
            break;
    }
    throw TcpConnectError(
        QStringLiteral("Could not connect to %1 (%2).").arg(endpointText(), lastError));
}

bool TcpClient::waitForReadyRead(const QDeadlineTimer& deadline)
{
    for (;;) {
        m_stop();
        // A stop check that runs the event loop may have taken the bytes in
        // already, or seen the close: waiting for more would miss them.
        if (m_socket->bytesAvailable() > 0)
            return true;
        if (!connected())
            return false;
        if (m_socket->waitForReadyRead(sliceMs(deadline, m_stop)))
            return true;
        if (!connected() || m_socket->error() != QAbstractSocket::SocketTimeoutError ||
            deadline.hasExpired())
            return false;
    }
}

QByteArray TcpClient::readChunk(std::chrono::milliseconds limit)
{
    Q_ASSERT(!m_discard);
    if (m_socket->bytesAvailable() == 0) {
        if (!connected())
            return {};
        if (!waitForReadyRead(deadlineAfter(limit))) {
            if (m_socket->bytesAvailable() == 0) {
                switch (m_socket->error()) {
                case QAbstractSocket::SocketTimeoutError:
                    if (connected())
                        throw TcpTimeoutError(QStringLiteral("%1 sent nothing for %2 ms.")
                                                  .arg(endpointText())
                                                  .arg(limit.count()));
                    break;
                case QAbstractSocket::RemoteHostClosedError:
                    break;
                default: {
                    const QString reason = m_socket->errorString();
                    close();
                    throw TcpClosedError(QStringLiteral("Receiving from %1 failed (%2).")
                                             .arg(endpointText(), reason));
                }
                }
                close();
                return {};
            }
        }
    }
    return m_socket->read(MaxChunk);
}

void TcpClient::writeAll(const QByteArray& data, std::chrono::milliseconds limit)
{
    if (!connected())
        throw TcpClosedError(QStringLiteral("The connection to %1 is closed.").arg(endpointText()));

    // Nothing goes out once the program is stopping.
    m_stop();
    const QDeadlineTimer deadline = deadlineAfter(limit);
    [[maybe_unused]] const SigpipeSuppressor noSigpipe;
    if (m_socket->write(data) != data.size()) {
        const QString reason = m_socket->errorString();
        close();
        throw TcpClosedError(
            QStringLiteral("Sending to %1 failed (%2).").arg(endpointText(), reason));
    }
    // Hand over what the system takes at once; wait only for the rest.
    m_socket->flush();
    while (m_socket->bytesToWrite() > 0) {
        try {
            m_stop();
        } catch (...) {
            // The rest of the line must not go out after the stop.
            close();
            throw;
        }
        if (m_socket->waitForBytesWritten(sliceMs(deadline, m_stop)))
            continue;
        if (connected() && m_socket->error() == QAbstractSocket::SocketTimeoutError &&
            !deadline.hasExpired())
            continue;
        const bool timedOut =
            m_socket->error() == QAbstractSocket::SocketTimeoutError && connected();
        const QString reason = m_socket->errorString();
        close();
        if (timedOut)
            throw TcpTimeoutError(QStringLiteral("%1 did not take our data within %2 ms.")
                                      .arg(endpointText())
                                      .arg(limit.count()));
        throw TcpClosedError(
            QStringLiteral("Sending to %1 failed (%2).").arg(endpointText(), reason));
    }
}

void TcpClient::close()
{
    // abort() rather than disconnectFromHost(): nothing we still hold unsent is
    // worth waiting for, and the socket must be closed when this returns.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

void TcpClient::setDiscardReplies(bool discard)
{
    m_discard = discard;
    if (m_discard)
        dropReceived();
}

bool TcpClient::discardsReplies() const
{
    return m_discard;
}

void TcpClient::takeInPending()
{
    // Each look takes what is there without waiting; a server that keeps
    // sending cannot hold us here for ever.
    constexpr int MaxLooks = 64;
    for (int look = 0; look < MaxLooks && connected(); ++look) {
        if (!m_socket->waitForReadyRead(0))
            break;
    }
}

qintptr TcpClient::socketDescriptor() const
{
    return m_socket->socketDescriptor();
}

qint64 TcpClient::bufferedBytes() const
{
    return m_socket->bytesAvailable();
}

qint64 TcpClient::takeDroppedTextBytes()
{
    return std::exchange(m_droppedText, 0);
}

void TcpClient::dropReceived()
{
    // Read in pieces rather than skipped, to count what was more than blanks.
    while (m_socket->bytesAvailable() > 0) {
        const QByteArray piece = m_socket->read(MaxChunk);
        if (piece.isEmpty())
            break;
        m_droppedText += std::count_if(piece.begin(), piece.end(), [](char byte) {
            return byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n';
        });
    }
}
