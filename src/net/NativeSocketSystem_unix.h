// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// POSIX's socket primitives for net/NativeSocket.cpp, which alone includes this
// header (src/CMakeLists.txt names it in VB_NATIVE_SOCKET_SYSTEM_H).

#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NativeSocketSystem {

using Socket = int;
inline constexpr Socket NoSocket = -1;

inline void closeSocket(Socket socket)
{
    ::close(socket);
}

inline int lastError()
{
    return errno;
}

inline QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

inline bool inProgress(int error)
{
    return error == EINPROGRESS || error == EINTR;
}

inline Socket openNonBlocking(int family)
{
    const Socket socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (socket == NoSocket)
        return NoSocket;
    // Set one at a time: SOCK_CLOEXEC and SOCK_NONBLOCK are not on every system.
    if (::fcntl(socket, F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK) != 0) {
        closeSocket(socket);
        return NoSocket;
    }
    return socket;
}

// 1: an outcome, 0: none yet (a signal counts as none), -1: the wait failed.
inline int waitWritable(Socket socket, int timeoutMs)
{
    pollfd entry = {};
    entry.fd = socket;
    entry.events = POLLOUT;
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0 && errno == EINTR)
        return 0;
    return ready > 0 ? 1 : ready;
}

} // namespace NativeSocketSystem
