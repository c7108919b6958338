// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/HostLookup.h"

#include <algorithm>
#include <string>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

HostLookupAnswer systemHostLookup(const std::string& name)
{
    // Counted per call and process-wide; the worker may well be the first to need it.
    static const bool socketsReady = [] {
        WSADATA data;
        // Runs on the first call only; later calls reuse the result, a failure included.
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!socketsReady)
        return {{}, "the system's sockets are not available"};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0)
        return {{}, "error " + std::to_string(status)};
    HostLookupAnswer answer;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[NI_MAXHOST] = {};
        // NI_NUMERICHOST writes the address itself instead of asking for a host name; an entry
        // that cannot be written is skipped.
        if (::getnameinfo(entry->ai_addr, static_cast<socklen_t>(entry->ai_addrlen), text,
                          sizeof(text), nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        // Keeps the resolver's order and drops repeats: A, B, A gives A, B.
        if (std::find(answer.addresses.begin(), answer.addresses.end(), text) ==
            answer.addresses.end())
            answer.addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    // Reached when no entry could be written as text; lookUpHost puts this reason into its
    // message.
    if (answer.addresses.empty())
        answer.error = "no address";
    return answer;
}
