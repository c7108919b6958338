// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/MultiLinePause.h"

#include "gui/TestSeams.h"
#include "run/BroadcastRules.h"

#include <algorithm>

namespace {
// Starts at the rule's value and keeps any replacement until the next setMultiLinePause() call.
std::chrono::milliseconds pauseBetweenLines{PauseBetweenLines};
} // namespace

std::chrono::milliseconds multiLinePause()
{
    return pauseBetweenLines;
}

void setMultiLinePause(std::chrono::milliseconds pause)
{
    // Negative pauses become zero: -5 ms is stored as 0 ms.
    pauseBetweenLines = std::max(pause, std::chrono::milliseconds(0));
}
