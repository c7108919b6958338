// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/StopCheck.h"
#include "text/VbError.h"

#include <QObject>
#include <QString>
#include <chrono>

class QDeadlineTimer;
class QTcpSocket;

// A time limit ran out: no data, no connection or no room to write in time.
class TcpTimeoutError : public VbError
{
public:
    using VbError::VbError;
};

// The server could not be reached at all: no address, a name that does not
// resolve, a connection refused or never answered. Nothing was sent.
class TcpConnectError : public VbError
{
public:
    using VbError::VbError;
};

// The name lookup ran out of time: the server could not be reached, and a
// time limit it is too.
class TcpLookupTimeout : public TcpTimeoutError
{
public:
    using TcpTimeoutError::TcpTimeoutError;
};

// The connection was closed or reset under a read or a write.
class TcpClosedError : public VbError
{
public:
    using VbError::VbError;
};

// A small blocking TCP client: each operation waits on the calling thread, within
// a time limit and one slice of its stop check, and throws VbError with a
// readable text; nothing is written once the check has thrown. For a connection
// that lasts weeks it can drop what the server sends (setDiscardReplies), so
// unread replies never pile up; a close noticed that way makes connected() false.
class TcpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxChunk = 32768; // the most one readChunk returns

    explicit TcpClient(StopCheck stop, QObject* parent = nullptr);
    ~TcpClient() override;

    void setEndpoint(const QString& host, quint16 port);
    QString host() const;
    quint16 port() const;

    // True while the socket is open. A close by the server is noticed only when
    // something reads: readChunk, a write, takeInPending, or the event loop.
    bool connected() const;

    // Resolves the host name if it is not an address, then connects; the whole
    // of it within the limit. Closes any earlier connection first and starts with
    // discarding off, so the greeting can be read.
    void connectToServer(std::chrono::milliseconds limit);

    // Waits until data arrives, then returns everything received (at most
    // MaxChunk bytes). Returns an empty chunk when the server has closed the
    // connection (which then counts as closed); throws on a receive error and
    // TcpTimeoutError when nothing arrives in time. Not for use while discarding.
    QByteArray readChunk(std::chrono::milliseconds limit);

    // Sends every byte or throws: on a closed connection, on a send error, or
    // with TcpTimeoutError when the server does not take the bytes in time. A
    // failed write closes the connection, since part of a line may have gone out.
    void writeAll(const QByteArray& data, std::chrono::milliseconds limit);

    // Closes the connection if it is open; closing a closed connection does nothing.
    void close();

    // While on, received bytes are dropped as soon as they are read.
    void setDiscardReplies(bool discard);
    // How many of the bytes dropped since the last call were more than blanks
    // and line ends: what a peer sent that nobody asked for.
    qint64 takeDroppedTextBytes();
    bool discardsReplies() const;

    // Takes in, without waiting, whatever has already arrived (dropping it while
    // discarding) and so notices a close by the server before the next write.
    void takeInPending();

    // Received bytes held in memory and not yet read.
    qint64 bufferedBytes() const;

    // The system's socket while connected, -1 otherwise (for reading its options back).
    qintptr socketDescriptor() const;

private:
    bool waitForReadyRead(const QDeadlineTimer& deadline);
    QString endpointText() const;
    void dropReceived();

    QTcpSocket* m_socket = nullptr; // owned as a child
    QString m_host;
    quint16 m_port = 0;
    bool m_discard = false;
    qint64 m_droppedText = 0;
    StopCheck m_stop;
};
