// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SocketOptions.h"

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
// clang-format on
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

#ifdef Q_OS_WIN
bool setIntOption(qintptr descriptor, int level, int name, int value)
{
    return ::setsockopt(static_cast<SOCKET>(descriptor), level, name,
                        reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}
#else
bool setIntOption(qintptr descriptor, int level, int name, int value)
{
    return ::setsockopt(static_cast<int>(descriptor), level, name, &value, sizeof(value)) == 0;
}
#endif

} // namespace

// Applies each option even after another was refused, and returns false if any result that counts
// was a refusal. Options already set stay set, so false does not mean keepalive is off.
bool setKeepAlive(qintptr descriptor, const KeepAliveTimes& times)
{
    const int idle = static_cast<int>(times.idle.count());
    const int interval = static_cast<int>(times.interval.count());
    // The main switch: the times below only matter while it is on.
    bool ok = setIntOption(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
#ifdef Q_OS_WIN
    tcp_keepalive values{};
    values.onoff = 1;
    // Winsock takes milliseconds where KeepAliveTimes holds seconds: the default 60 becomes 60000,
    // and the interval 10 becomes 10000.
    values.keepalivetime = static_cast<ULONG>(idle) * 1000;
    values.keepaliveinterval = static_cast<ULONG>(interval) * 1000;
    DWORD returned = 0;
    ok = ::WSAIoctl(static_cast<SOCKET>(descriptor), SIO_KEEPALIVE_VALS, &values, sizeof(values),
                    nullptr, 0, &returned, nullptr, nullptr) == 0 &&
         ok;
#ifdef TCP_KEEPCNT // Windows 10 1703 and later; before, the system's count of 10 holds
    // The result is left out of ok, so a refused probe count does not make the call return false.
    setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPCNT, times.probes);
#endif
#else
#if defined(TCP_KEEPIDLE)
    // The call stands before "&& ok" on purpose: the other way round, one earlier refusal would
    // skip it.
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, idle) && ok;
#elif defined(TCP_KEEPALIVE) // macOS names the idle time so
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPALIVE, idle) && ok;
#endif
#ifdef TCP_KEEPINTVL
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, interval) && ok;
#endif
#ifdef TCP_KEEPCNT
    // Where no TCP_USER_TIMEOUT applies, the defaults drop a dead quiet connection after about 60
    // + 3 × 10 = 90 seconds.
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_KEEPCNT, times.probes) && ok;
#endif
#ifdef TCP_USER_TIMEOUT
    // This option is in milliseconds, as the field is, so it needs no conversion, unlike the
    // options in seconds above.
    ok = setIntOption(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT,
                      static_cast<int>(times.unacknowledged.count())) &&
         ok;
#endif
#endif
    return ok;
}
