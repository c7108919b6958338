// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/NativeSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using SystemSocket = int;
// The same value as NativeSocket::None, so a failed socket keeps its meaning as a qintptr.
constexpr SystemSocket NoSocket = -1;
void closeSocket(SystemSocket socket)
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
// An interrupted connect counts too: the system carries on with it in the background, so taking
// EINTR for a failure would give up a live attempt.
bool inProgress(int error)
{
    return error == EINPROGRESS || error == EINTR;
}
// Returns a socket whose connect will not block, or NoSocket. One that cannot be fully set up is
// closed here, so the caller never owns a half-prepared socket.
SystemSocket openNonBlocking(int family)
{
    const SystemSocket socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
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
// Polls this one socket. poll also counts an error or hang-up as ready, so 1 covers a refused
// connection as well as a made one; connectError tells them apart.
int waitWritable(SystemSocket socket, int timeoutMs)
{
    pollfd entry = {};
    entry.fd = socket;
    entry.events = POLLOUT;
    const int ready = ::poll(&entry, 1, timeoutMs);
    // A signal cut the wait short. That is no outcome, so it reads as 0 and the caller can poll
    // again.
    if (ready < 0 && errno == EINTR)
        return 0;
    return ready > 0 ? 1 : ready;
}

// The address in the system's form; false for an address of neither family.
bool toSystemAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage,
                     socklen_t& length)
{
    // Cleared first, so the fields not set below, such as the IPv6 flow information, go to connect
    // as zero.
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
        // These bytes are already in network order, so they are copied without swapping.
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        bool scopeOk = false;
        // Only a numeric scope is taken: "2" sets 2, while a name such as "eth0" does not parse
        // and leaves the field at zero.
        const uint scope = address.scopeId().toUInt(&scopeOk);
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
    // ss_family overlays the family field written through the IPv4 or IPv6 view, so the socket
    // matches the address.
    const SystemSocket socket = openNonBlocking(storage.ss_family);
    if (socket == NoSocket) {
        started.error = errorText(lastError());
        return started;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        // Kept before closeSocket, which may overwrite errno.
        const int error = lastError();
        if (!inProgress(error)) {
            closeSocket(socket);
            started.error = errorText(error);
            return started;
        }
        started.inProgress = true;
    }
    started.socket = qintptr(socket);
    return started;
}

int waitWritable(qintptr socket, int timeoutMs)
{
    return ::waitWritable(SystemSocket(socket), timeoutMs);
}

// Reading SO_ERROR also clears it, so ask once per attempt, and only after waitWritable gave 1:
// during the attempt it reads 0, which would pass for success.
QString connectError(qintptr socket)
{
    int outcome = 0;
    socklen_t size = sizeof outcome;
    if (::getsockopt(SystemSocket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome),
                     &size) != 0)
        outcome = lastError();
    return outcome == 0 ? QString() : errorText(outcome);
}

// Reads the calling thread's errno, so call it straight after the failure, before another system
// call.
QString lastErrorText()
{
    return errorText(lastError());
}

void close(qintptr socket)
{
    closeSocket(SystemSocket(socket));
}

} // namespace NativeSocket
