// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SocketOptions.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
// clang-format on

namespace {

bool setIntOption(qintptr descriptor, int level, int name, int value)
{
    return ::setsockopt(static_cast<SOCKET>(descriptor), level, name,
                        reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

} // namespace

// Sets the times in one control call rather than one option each. Both that call and SO_KEEPALIVE
// must succeed for true; the probe count does not affect the result.
bool setKeepAlive(qintptr descriptor, const KeepAliveTimes& times)
{
    const int idle = static_cast<int>(times.idle.count());
    const int interval = static_cast<int>(times.interval.count());
    bool ok = setIntOption(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
    tcp_keepalive values{};
    values.onoff = 1;
    // Seconds to milliseconds in 32-bit unsigned arithmetic: 60 gives 60000, and times up to
    // 4294967 seconds fit.
    values.keepalivetime = static_cast<ULONG>(idle) * 1000;
    values.keepaliveinterval = static_cast<ULONG>(interval) * 1000;
    DWORD returned = 0;
    // The control call comes before "&& ok", so it runs even when SO_KEEPALIVE was refused.
    ok = ::WSAIoctl(static_cast<SOCKET>(descriptor), SIO_KEEPALIVE_VALS, &values, sizeof(values),
                    nullptr, 0, &returned, nullptr, nullptr) == 0 &&
         ok;
#ifdef TCP_KEEPCNT // Windows 10 1703 and later; before, the system's count of 10 holds
    setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPCNT, times.probes);
#endif
    return ok;
}
