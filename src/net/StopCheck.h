// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

// How a blocking wait of the network learns that it must end before its time
// limit. Every wait (name lookup, connect, read, the rest of a write) runs in
// pieces of at most `slice` and calls the check before each piece. The check
// ends the wait by throwing the caller's own exception, which the network
// neither names nor catches (it only closes what it holds on the way out); it
// may also do what must go on while the thread waits, such as a sign of life.
// Nothing is written once it has thrown. It runs on the waiting thread.
struct StopCheck
{
    std::chrono::milliseconds slice{50};
    std::function<void()> throwIfStopping; // empty: nothing ends a wait early

    void operator()() const
    {
        if (throwIfStopping)
            throwIfStopping();
    }
};
