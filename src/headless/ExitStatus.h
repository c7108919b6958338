// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/BroadcastRules.h"

// How the program without a window ends, for the service manager that runs it:
// a stop asked for, a wrong command line, a failure that a restart may heal,
// and two that need the admin first (sysexits.h values, which a unit's
// RestartPreventExitStatus names).
namespace ExitStatus {
inline constexpr int Stopped = 0;            // SIGTERM or SIGINT: the run ended cleanly
inline constexpr int Usage = 2;              // the command line is wrong
inline constexpr int ServerUnavailable = 69; // EX_UNAVAILABLE: unreachable, silent or lost server
inline constexpr int LoginRefused = 77;      // EX_NOPERM: the console refused the password
inline constexpr int BadSettings = 78;       // EX_CONFIG: bad port, unreadable file, no password

inline int forFailure(RunFailureKind kind)
{
    switch (kind) {
    case RunFailureKind::BadSettings:
        return BadSettings;
    case RunFailureKind::LoginRefused:
        return LoginRefused;
    case RunFailureKind::ServerUnavailable:
        break;
    }
    return ServerUnavailable;
}
} // namespace ExitStatus
