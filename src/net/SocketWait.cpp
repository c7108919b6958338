// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SocketWait.h"

#include "net/NativeSocket.h"

#include <algorithm>

// Starts a non-blocking connect and, unless it finishes at once, alternates between the stop
// check, the deadline and a short wait until the socket has an outcome. Being writable only means
// the attempt is over, so the socket's error then decides between connected and failed. The
// descriptor has no owning object, so each way out other than success closes it, a throwing check
// included. On success it passes to the caller, still non-blocking.
ConnectAttempt connectInPieces(const QHostAddress& address, quint16 port,
                               const QDeadlineTimer& deadline, const StopCheck& stop)
{
    const int sliceMs = int(stop.slice.count());
    // Starts as Failed, so the error returns below only need to fill in the text.
    ConnectAttempt attempt;
    const NativeSocket::Started started = NativeSocket::startConnect(address, port);
    if (started.socket == NativeSocket::None) {
        attempt.error = started.error;
        return attempt;
    }
    const qintptr socket = started.socket;
    if (started.inProgress) {
        for (;;) {
            try {
                stop();
            } catch (...) {
                NativeSocket::close(socket);
                throw;
            }
            const qint64 left = deadline.remainingTime();
            if (left == 0) {
                NativeSocket::close(socket);
                attempt.outcome = ConnectAttempt::Outcome::TimedOut;
                attempt.error = QStringLiteral("no answer in time");
                return attempt;
            }
            // remainingTime is -1 for a deadline that never expires, which then waits full slices.
            // With 120 ms left and a slice of 50, the waits are at most 50, 50 and 20. The slice
            // must be at least 1 ms, as clamp needs its bounds in order.
            const int wait = int(std::clamp<qint64>(left < 0 ? sliceMs : left, 1, sliceMs));
            const int ready = NativeSocket::waitWritable(socket, wait);
            if (ready < 0) {
                // The text is taken before close, which could replace the error.
                attempt.error = NativeSocket::lastErrorText();
                NativeSocket::close(socket);
                return attempt;
            }
            if (ready > 0)
                break;
        }
        if (const QString error = NativeSocket::connectError(socket); !error.isEmpty()) {
            NativeSocket::close(socket);
            attempt.error = error;
            return attempt;
        }
    }
    attempt.outcome = ConnectAttempt::Outcome::Connected;
    attempt.descriptor = socket;
    return attempt;
}

void closeSocketDescriptor(qintptr descriptor)
{
    NativeSocket::close(descriptor);
}
