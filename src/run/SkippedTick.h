// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/RotationState.h"

// Why a tick that fell due did not run. A tick only falls due inside an earlier
// one while that one lets events through: in the pause between the lines of a
// multi-mode pass (the Info dialog opened there holds the pass too), or while
// it waits for the password.
enum class TickSkipCause
{
    PassStillSending,
    WaitingForPassword
};

// Logs the skipped tick, one line with its cause and where the rotation stands,
// so an admin can tell why lines go out less often than the interval says.
void logSkippedTick(TickSkipCause cause, const TRotationState& rotation);
