// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Winsock's resolver for net/HostLookup.cpp, which alone includes this header
// (src/CMakeLists.txt names it in VB_HOST_LOOKUP_SYSTEM_H).

#include <string>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

namespace HostLookupSystem {

// Empty when the resolver can be asked, otherwise why not.
inline std::string unavailable()
{
    // Counted per call and process-wide; the lookup worker may well be the first to need it.
    static const bool socketsReady = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return socketsReady ? std::string() : std::string("the system's sockets are not available");
}

inline std::string errorText(int status)
{
    return "error " + std::to_string(status);
}

} // namespace HostLookupSystem
