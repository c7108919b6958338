// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>
#include <functional>

// How a connection attempt of connectInPieces ended.
struct ConnectAttempt
{
    enum class Outcome
    {
        Connected,
        Failed,   // refused, unreachable...: error says why
        TimedOut, // no answer before the deadline
        Stopped   // stopRequested() said so before the answer came
    };
    Outcome outcome = Outcome::Failed;
    qintptr descriptor = -1; // the connected socket, for QTcpSocket::setSocketDescriptor
    QString error;
};

// Connects a new TCP socket of the system to the address, waiting for the
// answer in pieces of at most sliceMs and asking stopRequested() between them.
// Qt's own wait for a connection cannot be cut into pieces (it gives the attempt
// up when its time runs out) and does not show the socket before it is
// connected, so the attempt is made here, on the system's sockets, and the
// connected socket handed to Qt.
ConnectAttempt connectInPieces(const QHostAddress& address, quint16 port,
                               const QDeadlineTimer& deadline, int sliceMs,
                               const std::function<bool()>& stopRequested);

// Closes a socket of connectInPieces that was not handed to Qt.
void closeSocketDescriptor(qintptr descriptor);
