// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/ExitStatus.h"

#include "system/StopRequest.h"

// Maps a failure kind, or whatever exception ended a run, to an exit status.
int ExitStatus::forFailure(RunFailureKind kind)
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

RunEnd runEndOf(std::exception_ptr thrown)
{
    try {
        // The exception is thrown again to sort it by type, so the pointer must not be null; a
        // stop request returns the defaults, status 0 without a failure.
        std::rethrow_exception(thrown);
    } catch (const StopRequested&) {
        return {};
    } catch (...) {
        const RunFailure failure = runFailureOf(std::current_exception());
        return {ExitStatus::forFailure(failure.kind), failure};
    }
}
