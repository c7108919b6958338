// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <chrono>
#include <exception>
#include <memory>

// The one request to stop the whole program, from a POSIX signal handler or a
// Windows console control handler (a thread of its own): it only sets a flag and
// wakes the event loop, so it is safe from either. Every blocking step of a
// broadcast looks at the flag at least every PollInterval and ends with
// StopRequested, so a stop never waits for a time limit and no line goes out after.
namespace StopRequest {

inline constexpr std::chrono::milliseconds PollInterval{50};

// Async-signal-safe and thread-safe.
void request() noexcept;
bool requested() noexcept;

// Throws StopRequested when a stop was requested.
void throwIfRequested();

} // namespace StopRequest

// A blocking step ended because the program is stopping. Not a failure: it is
// no VbError, so nothing that handles failures (a retry, a failure report)
// takes it for one.
class StopRequested : public std::exception
{
public:
    const char* what() const noexcept override { return "stop requested"; }
};

// Emits stopRequested() on the event loop of its thread once a stop has been
// requested (at the next turn of the loop when it already was). Made before the
// first request, it is also what the request wakes.
class StopWatcher : public QObject
{
    Q_OBJECT
public:
    explicit StopWatcher(QObject* parent = nullptr);
    ~StopWatcher() override;

signals:
    void stopRequested();

private:
    void check();

    struct Private;
    std::unique_ptr<Private> d;
    bool m_emitted = false;
};
