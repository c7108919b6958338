// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/WaitHeartbeat.h"

namespace {

// Holds the one listener that setListener() replaces and beat() calls. There is no lock, so both
// must run on the same thread.
std::function<void()>& listener()
{
    static std::function<void()> current;
    return current;
}

} // namespace

namespace WaitHeartbeat {

void setListener(std::function<void()> newListener)
{
    listener() = std::move(newListener);
}

void beat()
{
    if (listener())
        listener()();
}

} // namespace WaitHeartbeat
