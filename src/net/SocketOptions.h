// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>
#include <chrono>

// When a quiet connection is probed, and when a dead one is given up. Home
// routers and firewalls drop idle TCP mappings after 5 to 60 minutes, and the
// system's own keepalive starts only after two hours: probing after a minute
// of quiet keeps the mapping alive between ticks and notices a dead path
// before the next tick sends into it.
struct KeepAliveTimes
{
    std::chrono::seconds idle{60};     // quiet time before the first probe
    std::chrono::seconds interval{10}; // between unanswered probes
    int probes = 3;                    // unanswered probes before the connection is dropped
    // Linux only: data left unacknowledged this long drops the connection.
    std::chrono::milliseconds unacknowledged{20000};
};

// Turns keepalive on for a connected TCP socket with these times, as far as the
// platform allows (Linux/BSD socket options, macOS TCP_KEEPALIVE, the Windows
// keepalive control). False when the system refused an option.
bool setKeepAlive(qintptr descriptor, const KeepAliveTimes& times = {});
