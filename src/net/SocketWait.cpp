// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SocketWait.h"

#include <algorithm>
#include <climits>
#include <cstring>

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on
#else
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
using NativeSocket = SOCKET;
constexpr NativeSocket NoSocket = INVALID_SOCKET;
void closeSocket(NativeSocket socket)
{
    ::closesocket(socket);
}
int lastError()
{
    return ::WSAGetLastError();
}
QString errorText(int error)
{
    return QStringLiteral("system error %1").arg(error);
}
bool inProgress(int error)
{
    return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}
NativeSocket openNonBlocking(int family)
{
    const NativeSocket socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    u_long on = 1;
    if (socket != NoSocket && ::ioctlsocket(socket, FIONBIO, &on) != 0) {
        closeSocket(socket);
        return NoSocket;
    }
    return socket;
}
// 1: an outcome, 0: none yet, -1: the wait failed.
int waitWritable(NativeSocket socket, int timeoutMs)
{
    WSAPOLLFD entry = {};
    entry.fd = socket;
    entry.events = POLLWRNORM;
    const int ready = ::WSAPoll(&entry, 1, timeoutMs);
    return ready > 0 ? 1 : ready;
}
#else
using NativeSocket = int;
constexpr NativeSocket NoSocket = -1;
void closeSocket(NativeSocket socket)
{
    ::close(socket);
}
int lastError()
{
    return errno;
}
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
bool inProgress(int error)
{
    return error == EINPROGRESS || error == EINTR;
}
NativeSocket openNonBlocking(int family)
{
    const NativeSocket socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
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
int waitWritable(NativeSocket socket, int timeoutMs)
{
    pollfd entry = {};
    entry.fd = socket;
    entry.events = POLLOUT;
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0 && errno == EINTR)
        return 0;
    return ready > 0 ? 1 : ready;
}
#endif

// The address in the system's form; false for an address of neither family.
bool toSystemAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage,
                     socklen_t& length)
{
    storage = {};
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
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
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        bool scopeOk = false;
        const uint scope = address.scopeId().toUInt(&scopeOk);
        if (scopeOk)
            v6->sin6_scope_id = scope;
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

} // namespace

ConnectAttempt connectInPieces(const QHostAddress& address, quint16 port,
                               const QDeadlineTimer& deadline, const StopCheck& stop)
{
    const int sliceMs = int(stop.slice.count());
    ConnectAttempt attempt;
    sockaddr_storage storage;
    socklen_t length = 0;
    if (!toSystemAddress(address, port, storage, length)) {
        attempt.error = QStringLiteral("not an IP address");
        return attempt;
    }
    const NativeSocket socket = openNonBlocking(storage.ss_family);
    if (socket == NoSocket) {
        attempt.error = errorText(lastError());
        return attempt;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        const int error = lastError();
        if (!inProgress(error)) {
            closeSocket(socket);
            attempt.error = errorText(error);
            return attempt;
        }
        for (;;) {
            try {
                stop();
            } catch (...) {
                closeSocket(socket);
                throw;
            }
            const qint64 left = deadline.remainingTime();
            if (left == 0) {
                closeSocket(socket);
                attempt.outcome = ConnectAttempt::Outcome::TimedOut;
                attempt.error = QStringLiteral("no answer in time");
                return attempt;
            }
            const int wait = int(std::clamp<qint64>(left < 0 ? sliceMs : left, 1, sliceMs));
            const int ready = waitWritable(socket, wait);
            if (ready < 0) {
                attempt.error = errorText(lastError());
                closeSocket(socket);
                return attempt;
            }
            if (ready > 0)
                break;
        }
        int outcome = 0;
        socklen_t size = sizeof outcome;
        if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome), &size) !=
            0)
            outcome = lastError();
        if (outcome != 0) {
            closeSocket(socket);
            attempt.error = errorText(outcome);
            return attempt;
        }
    }
    attempt.outcome = ConnectAttempt::Outcome::Connected;
    attempt.descriptor = qintptr(socket);
    return attempt;
}

void closeSocketDescriptor(qintptr descriptor)
{
    closeSocket(NativeSocket(descriptor));
}
