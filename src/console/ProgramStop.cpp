// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/ProgramStop.h"

#include "system/StopRequest.h"
#include "system/WaitHeartbeat.h"

// Pairs the poll interval with a callback that beats first, since the stop check after it may
// throw.
StopCheck programStopCheck()
{
    return {StopRequest::PollInterval, [] {
                WaitHeartbeat::beat();
                StopRequest::throwIfRequested();
            }};
}
