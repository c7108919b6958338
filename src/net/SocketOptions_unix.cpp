// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SocketOptions.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

bool setIntOption(qintptr descriptor, int level, int name, int value)
{
    return ::setsockopt(static_cast<int>(descriptor), level, name, &value, sizeof(value)) == 0;
}

} // namespace

// Tries every option this system defines and gathers the refusals in ok, so one refusal neither
// stops the rest nor undoes what was set. An option missing at compile time is skipped and does
// not count as refused.
bool setKeepAlive(qintptr descriptor, const KeepAliveTimes& times)
{
    const int idle = static_cast<int>(times.idle.count());
    const int interval = static_cast<int>(times.interval.count());
    // Without SO_KEEPALIVE no probes are sent, whatever the times say.
    bool ok = setIntOption(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
    // Each option as far as this system has it.
#if defined(TCP_KEEPIDLE)
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, idle) && ok;
#elif defined(TCP_KEEPALIVE) // macOS names the idle time so
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPALIVE, idle) && ok;
#endif
#ifdef TCP_KEEPINTVL
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, interval) && ok;
#endif
#ifdef TCP_KEEPCNT
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPCNT, times.probes) && ok;
#endif
#ifdef TCP_USER_TIMEOUT
    // Covers data sent but not acknowledged, which the idle probes do not watch. On Linux it also
    // takes over from the probe count in deciding when a silent connection is dropped.
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT,
                      static_cast<int>(times.unacknowledged.count())) &&
         ok;
#endif
    return ok;
}
