// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>

class TcpClient;

// How one wait for the server's bytes ends when they do not come: each step of
// the connection names its own failure, so each passes what to throw.
struct DeadlineReadEnds
{
    std::function<void()> timedOut; // nothing came in time; throws
    std::function<void()> closed;   // the server closed the connection; throws
};

// Reads chunks until takeChunk, given each chunk as it comes, returns true;
// every read within what is left of the one limit, however the bytes are
// chunked. takeChunk may throw too (an answer that is too long). A stop
// request passes through as the client throws it.
void readBeforeDeadline(TcpClient& client, std::chrono::milliseconds limit,
                        const DeadlineReadEnds& ends,
                        const std::function<bool(const QByteArray& chunk)>& takeChunk);
