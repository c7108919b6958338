// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/BroadcastRules.h"

#include <exception>
#include <optional>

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

int forFailure(RunFailureKind kind);
} // namespace ExitStatus

// How a run without a window ends on what was thrown: a stop request with
// ExitStatus::Stopped and no failure (it needs no word in the log), anything
// else with its failure and the status of its kind. The one place that maps
// the end of the run, its start, its ticks or a dry run, to the exit status.
struct RunEnd
{
    int status = ExitStatus::Stopped;
    std::optional<RunFailure> failure;
};
RunEnd runEndOf(std::exception_ptr thrown);
