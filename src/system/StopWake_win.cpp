// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/StopWake.h"

// A console control handler runs on a thread of its own and could post to the
// loop, but the flag it sets is seen by the watcher's look within PollInterval,
// which is soon enough; nothing listens here.
struct StopWake::Private
{
};

StopWake::StopWake(QObject*, std::function<void()>)
{}

StopWake::~StopWake() = default;

bool StopWake::listening() const
{
    return false;
}

void StopWake::wake() noexcept
{}
