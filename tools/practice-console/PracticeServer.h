#pragma once

#include "EventLog.h"
#include "PracticeOptions.h"

#include <QTcpServer>

// Listens on 127.0.0.1 and gives every connection a ConsoleSession.
class PracticeServer : public QObject
{
    Q_OBJECT
public:
    explicit PracticeServer(const PracticeOptions& options, QObject* parent = nullptr);

    // Starts listening and prints the "listening" line; false (with the reason
    // on stderr) when the port cannot be had.
    bool listen();

private:
    void acceptConnections();

    PracticeOptions m_options;
    EventLog m_log;
    QTcpServer m_server;
};
