// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/NativeSocket.h"

#include <cstring>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

namespace {

using SystemSocket = SOCKET;
// SOCKET is unsigned and INVALID_SOCKET has all bits set, so as a qintptr it equals
// NativeSocket::None. Compare with this constant; a test for below zero would never hold.
constexpr SystemSocket NoSocket = INVALID_SOCKET;
void closeSocket(SystemSocket socket)
{
    ::closesocket(socket);
}
int lastError()
{
    return ::WSAGetLastError();
}
// Gives the bare Winsock number: a refused connection, 10061, reads "system error 10061".
QString errorText(int error)
{
    return QStringLiteral("system error %1").arg(error);
}
// WSAEWOULDBLOCK is Winsock's usual answer to a non-blocking connect that has only begun, so it
// must not be treated as a failure.
bool inProgress(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}
// Winsock must already be started in the process, or socket() fails. A socket that cannot be made
// non-blocking is closed here, so the caller has nothing to release.
SystemSocket openNonBlocking(int family)
{
    const SystemSocket socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    u_long on = 1;
    // FIONBIO with a non-zero value switches blocking off; without it connect would hold the
    // thread past the caller's slices.
    if (socket != NoSocket && ::ioctlsocket(socket, FIONBIO, &on) != 0) {
        closeSocket(socket);
        return NoSocket;
    }
    return socket;
}
// 1: an outcome, 0: none yet, -1: the wait failed.
int waitWritable(SystemSocket socket, int timeoutMs)
{
    WSAPOLLFD entry = {};
    entry.fd = socket;
    entry.events = POLLWRNORM;
    const int ready = ::WSAPoll(&entry, 1, timeoutMs);
    // Timeout (0) and SOCKET_ERROR (-1) already have the values promised to the caller, so they
    // pass through unchanged.
    return ready > 0 ? 1 : ready;
}

// The address in the system's form; false for an address of neither family.
bool toSystemAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage,
                     socklen_t& length)
{
    // Clearing the whole storage leaves the fields not set below at zero.
    storage = {};
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        // Ports travel high byte first: 8080 is 0x1F90 and must lie in memory as 1F 90.
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        // Qt hands out the IPv6 address in network order, so a plain copy is right and a swap
        // would spoil it.
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        bool scopeOk = false;
        const uint scope = address.scopeId().toUInt(&scopeOk);
        // A scope that is not a number leaves the field at zero, and the address is still
        // accepted.
        if (scopeOk)
            v6->sin6_scope_id = scope;
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

} // namespace

namespace NativeSocket {

Started startConnect(const QHostAddress& address, quint16 port)
{
    Started started;
    sockaddr_storage storage;
    socklen_t length = 0;
    if (!toSystemAddress(address, port, storage, length)) {
        started.error = QStringLiteral("not an IP address");
        return started;
    }
    // The family was written through sockaddr_in or sockaddr_in6, and ss_family reads the same
    // place.
    const SystemSocket socket = openNonBlocking(storage.ss_family);
    if (socket == NoSocket) {
        started.error = errorText(lastError());
        return started;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        // Fetched before closeSocket, since a later Winsock call may replace the thread's last
        // error.
        const int error = lastError();
        if (!inProgress(error)) {
            closeSocket(socket);
            started.error = errorText(error);
            return started;
        }
        started.inProgress = true;
    }
    // From here the caller owns the socket and must close it or hand it on; the failure paths
    // above leave it at None.
    started.socket = qintptr(socket);
    return started;
}

int waitWritable(qintptr socket, int timeoutMs)
{
    return ::waitWritable(SystemSocket(socket), timeoutMs);
}

// Fetching SO_ERROR resets it, so a second call could report success for a failed attempt. If the
// query itself fails, its own error is returned, so that is not mistaken for a connection.
QString connectError(qintptr socket)
{
    int outcome = 0;
    socklen_t size = sizeof outcome;
    if (::getsockopt(SystemSocket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome),
                     &size) != 0)
        outcome = lastError();
    return outcome == 0 ? QString() : errorText(outcome);
}

QString lastErrorText()
{
    return errorText(lastError());
}

void close(qintptr socket)
{
    closeSocket(SystemSocket(socket));
}

} // namespace NativeSocket
