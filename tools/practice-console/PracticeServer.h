// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ConsoleSession.h"
#include "EventLog.h"
#include "PracticeOptions.h"

#include <QTcpServer>

// Listens on 127.0.0.1 and gives every connection a ConsoleSession, up to the
// client limit.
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
    void onAcceptError(QAbstractSocket::SocketError error);
    void hang();

    PracticeOptions m_options;
    EventLog m_log;
    ServerState m_state;
    QTcpServer m_server;
    bool m_reportedShortage = false;
};
