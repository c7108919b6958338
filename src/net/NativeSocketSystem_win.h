// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Winsock's socket primitives for net/NativeSocket.cpp, which alone includes this
// header (src/CMakeLists.txt names it in VB_NATIVE_SOCKET_SYSTEM_H).

#include <QString>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

namespace NativeSocketSystem {

using Socket = SOCKET;
inline constexpr Socket NoSocket = INVALID_SOCKET;

inline void closeSocket(Socket socket)
{
    ::closesocket(socket);
}

inline int lastError()
{
    return ::WSAGetLastError();
}

inline QString errorText(int error)
{
    return QStringLiteral("system error %1").arg(error);
}

inline bool inProgress(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

inline Socket openNonBlocking(int family)
{
    const Socket socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    u_long on = 1;
    if (socket != NoSocket && ::ioctlsocket(socket, FIONBIO, &on) != 0) {
        closeSocket(socket);
        return NoSocket;
    }
    return socket;
}

// 1: an outcome, 0: none yet, -1: the wait failed.
inline int waitWritable(Socket socket, int timeoutMs)
{
    WSAPOLLFD entry = {};
    entry.fd = socket;
    entry.events = POLLWRNORM;
    const int ready = ::WSAPoll(&entry, 1, timeoutMs);
    return ready > 0 ? 1 : ready;
}

} // namespace NativeSocketSystem
