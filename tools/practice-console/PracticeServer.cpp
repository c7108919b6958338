// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PracticeServer.h"

#include "ConsoleSession.h"
#include "NativeSocket.h"

#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

namespace {

// Connections accepted later inherit this, so the window they advertise is small.
constexpr int DeafReceiveBuffer = 4096;
// After a failed accept (out of descriptors), the next try comes this much later.
constexpr int AcceptRetryMs = 100;

} // namespace

PracticeServer::PracticeServer(const PracticeOptions& options, QObject* parent)
    : QObject(parent), m_options(options)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PracticeServer::acceptConnections);
    connect(&m_server, &QTcpServer::acceptError, this, &PracticeServer::onAcceptError);
}

bool PracticeServer::listen()
{
    // Loopback only: this is a toy with a password on the command line.
    if (!m_server.listen(QHostAddress::LocalHost, m_options.port)) {
        std::fprintf(stderr, "practice-console: cannot listen on 127.0.0.1:%u: %s\n",
                     unsigned(m_options.port), qPrintable(m_server.errorString()));
        return false;
    }
    if (m_options.stopReading)
        setReceiveBufferSize(m_server.socketDescriptor(), DeafReceiveBuffer);
    m_log.event("listening 127.0.0.1:" + QByteArray::number(m_server.serverPort()));
    m_log.setTimestamps(m_options.timestamps);
    return true;
}

void PracticeServer::acceptConnections()
{
    m_reportedShortage = false;
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_state.clients >= m_options.maxClients) {
            qWarning("practice-console: already %d clients; closing a new connection",
                     m_state.clients);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Deletes itself when the connection ends.
        auto* session = new ConsoleSession(socket, m_options, m_log, m_state, this);
        connect(session, &ConsoleSession::hangRequested, this, &PracticeServer::hang);
    }
}

// Qt stops accepting for good after an accept fails for want of descriptors or
// memory; the shortage passes when clients leave, so try again a little later.
void PracticeServer::onAcceptError(QAbstractSocket::SocketError error)
{
    if (!m_reportedShortage) {
        m_reportedShortage = true;
        std::fprintf(stderr, "practice-console: cannot accept a connection (%s); trying again\n",
                     qPrintable(m_server.errorString()));
    }
    Q_UNUSED(error);
    QTimer::singleShot(AcceptRetryMs, this, [this] {
        if (!m_state.hung)
            m_server.resumeAccepting();
    });
}

// A hung server's kernel still completes connections into the backlog; only
// nothing takes them off it.
void PracticeServer::hang()
{
    m_state.hung = true;
    m_server.pauseAccepting();
}
