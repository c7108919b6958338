// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/StopRequest.h"

#include "seams/TestSeams.h"
#include "system/StopWake.h"

#include <QTimer>
#include <atomic>

namespace {

std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");

} // namespace

namespace StopRequest {

void request() noexcept
{
    stopFlag.store(true);
    StopWake::wake();
}

bool requested() noexcept
{
    return stopFlag.load();
}

void throwIfRequested()
{
    if (requested())
        throw StopRequested();
}

void clearForTests() noexcept
{
    stopFlag.store(false);
}

} // namespace StopRequest

// The request wakes the loop where the system lets it (system/StopWake.h);
// elsewhere the loop looks at the flag every PollInterval.
struct StopWatcher::Private
{
    std::unique_ptr<StopWake> wake;
    QTimer poll;
};

StopWatcher::StopWatcher(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->wake = std::make_unique<StopWake>(this, [this] { check(); });
    if (!d->wake->listening()) {
        connect(&d->poll, &QTimer::timeout, this, &StopWatcher::check);
        d->poll.start(StopRequest::PollInterval);
    }
    // A request made before the watcher existed.
    QTimer::singleShot(0, this, &StopWatcher::check);
}

StopWatcher::~StopWatcher() = default;

void StopWatcher::check()
{
    if (m_emitted || !StopRequest::requested())
        return;
    m_emitted = true;
    emit stopRequested();
}
