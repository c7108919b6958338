// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/NativeSocket.h"

// The system's primitives: net/NativeSocketSystem_unix.h or _win.h.
#include VB_NATIVE_SOCKET_SYSTEM_H

#include <cstring>

namespace {

using NativeSocketSystem::NoSocket;
using NativeSocketSystem::Socket;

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
    const Socket socket = NativeSocketSystem::openNonBlocking(storage.ss_family);
    if (socket == NoSocket) {
        started.error = NativeSocketSystem::errorText(NativeSocketSystem::lastError());
        return started;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        const int error = NativeSocketSystem::lastError();
        if (!NativeSocketSystem::inProgress(error)) {
            NativeSocketSystem::closeSocket(socket);
            started.error = NativeSocketSystem::errorText(error);
            return started;
        }
        started.inProgress = true;
    }
    started.socket = qintptr(socket);
    return started;
}

int waitWritable(qintptr socket, int timeoutMs)
{
    return NativeSocketSystem::waitWritable(Socket(socket), timeoutMs);
}

QString connectError(qintptr socket)
{
    int outcome = 0;
    socklen_t size = sizeof outcome;
    if (::getsockopt(Socket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&outcome),
                     &size) != 0)
        outcome = NativeSocketSystem::lastError();
    return outcome == 0 ? QString() : NativeSocketSystem::errorText(outcome);
}

QString lastErrorText()
{
    return NativeSocketSystem::errorText(NativeSocketSystem::lastError());
}

void close(qintptr socket)
{
    NativeSocketSystem::closeSocket(Socket(socket));
}

} // namespace NativeSocket
