// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

class QObject;

// How a stop request reaches the event loop of the StopWatcher that waits for
// it. POSIX: a pipe the request writes a byte into (safe in a signal handler),
// watched by the loop. Windows: the request cannot reach the loop by itself, so
// nothing listens and the watcher looks at the flag every PollInterval instead.
class StopWake
{
public:
    // Listens on the event loop of context's thread; heard runs there after a wake.
    StopWake(QObject* context, std::function<void()> heard);
    ~StopWake();
    StopWake(const StopWake&) = delete;
    StopWake& operator=(const StopWake&) = delete;

    // False when nothing listens: the watcher must look for itself.
    bool listening() const;

    // Wakes the listener if there is one. Async-signal-safe and thread-safe.
    static void wake() noexcept;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
