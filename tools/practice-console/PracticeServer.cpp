#include "PracticeServer.h"

#include "ConsoleSession.h"
#include "NativeSocket.h"

#include <QTcpSocket>
#include <cstdio>

namespace {

// Connections accepted later inherit this, so the window they advertise is small.
constexpr int DeafReceiveBuffer = 4096;

} // namespace

PracticeServer::PracticeServer(const PracticeOptions& options, QObject* parent)
    : QObject(parent), m_options(options)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PracticeServer::acceptConnections);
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
    while (QTcpSocket* socket = m_server.nextPendingConnection())
        new ConsoleSession(socket, m_options, m_log,
                           this); // deletes itself when the connection ends
}
