// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/DeadlineRead.h"

#include "net/TcpClient.h"

#include <QDeadlineTimer>
#include <algorithm>

// Hands each non-empty chunk to takeChunk until it returns true; a timeout or an empty chunk,
// which means the peer closed, first goes to the caller's handler, whose own exception then
// replaces the general one thrown after it.
void readBeforeDeadline(TcpClient& client, std::chrono::milliseconds limit,
                        const DeadlineReadEnds& ends,
                        const std::function<bool(const QByteArray& chunk)>& takeChunk)
{
    const QDeadlineTimer deadline(limit);
    for (;;) {
        QByteArray chunk;
        try {
            // With a limit of 1000 ms and 300 ms gone, this read gets 700.
            chunk = client.readChunk(
                std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
        } catch (const TcpTimeoutError&) {
            ends.timedOut();
            throw; // an end that forgot to throw still ends the wait
        }
        if (chunk.isEmpty()) {
            ends.closed();
            throw TcpClosedError(QStringLiteral("The server closed the connection."));
        }
        if (takeChunk(chunk))
            return;
    }
}
