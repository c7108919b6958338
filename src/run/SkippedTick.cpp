// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/SkippedTick.h"

#include "system/Logging.h"

// Picks the log text by cause; the rotation is only read, and only for a pass still sending.
void logSkippedTick(TickSkipCause cause, const TRotationState& rotation)
{
    switch (cause) {
    case TickSkipCause::PassStillSending:
        qCInfo(lcRun).nospace() << "Tick skipped: the multi-mode pass of an earlier tick is still "
                                   "sending (at line "
                                << qint64(rotation.LineIndex) + 1 << " of " << rotation.LineCount
                                << ").";
        return;
    case TickSkipCause::WaitingForPassword:
        qCInfo(lcRun) << "Tick skipped: an earlier tick is still waiting for the password from "
                         "the secret store.";
        return;
    }
}
