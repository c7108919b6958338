// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/StopCheck.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>

// How a connection attempt of connectInPieces ended.
struct ConnectAttempt
{
    enum class Outcome
    {
        Connected,
        Failed,  // refused, unreachable...: error says why
        TimedOut // no answer before the deadline
    };
    Outcome outcome = Outcome::Failed;
    qintptr descriptor = -1; // the connected socket, for QTcpSocket::setSocketDescriptor
    QString error;
};

// Connects a new TCP socket of the system to the address, waiting for the
// answer in pieces of at most the check's slice and calling the check before
// each (what it throws goes on, with the socket closed).
// Qt's own wait for a connection cannot be cut into pieces (it gives the attempt
// up when its time runs out) and does not show the socket before it is
// connected, so the attempt is made here, on the system's sockets, and the
// connected socket handed to Qt.
ConnectAttempt connectInPieces(const QHostAddress& address, quint16 port,
                               const QDeadlineTimer& deadline, const StopCheck& stop);

// Closes a socket of connectInPieces that was not handed to Qt.
void closeSocketDescriptor(qintptr descriptor);
