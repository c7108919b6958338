// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHostAddress>
#include <QString>

// The system's own TCP sockets, below Qt, for a connection attempt that is
// waited on in pieces (net/SocketWait.h). A socket is the system's descriptor
// or handle as a qintptr, as QTcpSocket::setSocketDescriptor takes it.
namespace NativeSocket {

inline constexpr qintptr None = -1;

struct Started
{
    qintptr socket = None;   // None: the attempt failed at once, error says why
    bool inProgress = false; // the answer is still to come: wait until writable
    QString error;
};

// Opens a non-blocking TCP socket, not inherited by child processes, and
// starts connecting it to the address.
Started startConnect(const QHostAddress& address, quint16 port);

// 1: the attempt has an outcome, 0: none yet, -1: the wait failed (lastErrorText).
int waitWritable(qintptr socket, int timeoutMs);

// Empty when the attempt connected, otherwise the system's reason.
QString connectError(qintptr socket);

QString lastErrorText();

void close(qintptr socket);

} // namespace NativeSocket
