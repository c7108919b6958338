// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// POSIX's resolver for net/HostLookup.cpp, which alone includes this header
// (src/CMakeLists.txt names it in VB_HOST_LOOKUP_SYSTEM_H).

#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>

namespace HostLookupSystem {

// Empty when the resolver can be asked, otherwise why not.
inline std::string unavailable()
{
    return {};
}

inline std::string errorText(int status)
{
    return ::gai_strerror(status);
}

} // namespace HostLookupSystem
