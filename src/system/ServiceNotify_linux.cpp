// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The service manager's notify protocol, as systemd speaks it on Linux: a
// datagram of "KEY=value" lines to the socket named in NOTIFY_SOCKET.

#include "system/FileDescriptor.h"
#include "system/ServiceNotify.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace ServiceNotify {

namespace {

bool sendState(const QByteArray& state, int flags)
{
    const QByteArray path = qgetenv("NOTIFY_SOCKET");
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || (path[0] != '/' && path[0] != '@') ||
        path.size() > qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (path[0] == '@')
        address.sun_path[0] = '\0'; // the abstract namespace
    // A path name ends at its NUL; an abstract name is exactly as long as given.
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + (path[0] == '/' ? 1 : 0));
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return false;
    return ::sendto(socket.get(), state.constData(), size_t(state.size()), MSG_NOSIGNAL | flags,
                    reinterpret_cast<const sockaddr*>(&address), length) == ssize_t(state.size());
}

} // namespace

bool send(const QByteArray& state)
{
    return sendState(state, 0);
}

bool ping()
{
    // Never waits: a service manager that is slow to read its socket must not
    // hold up a wait that pings from inside, and a sign of life it missed is
    // soon sent again.
    return sendState(QByteArrayLiteral("WATCHDOG=1"), MSG_DONTWAIT);
}

std::optional<std::chrono::microseconds> watchdogPeriod()
{
    bool ok = false;
    const qulonglong usec = qgetenv("WATCHDOG_USEC").toULongLong(&ok);
    if (!ok || usec == 0)
        return std::nullopt;
    const QByteArray pid = qgetenv("WATCHDOG_PID");
    if (!pid.isEmpty() && pid.toLongLong() != QCoreApplication::applicationPid())
        return std::nullopt;
    return std::chrono::microseconds(usec);
}

} // namespace ServiceNotify
