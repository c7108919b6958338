// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/StopRequest.h"

#include "seams/TestSeams.h"

#include <QTimer>
#include <atomic>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");

#ifdef Q_OS_UNIX
// The write end of the pipe a StopWatcher watches; -1 while there is none.
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
#endif

} // namespace

namespace StopRequest {

void request() noexcept
{
    stopFlag.store(true);
#ifdef Q_OS_UNIX
    const int fd = wakeFd.load();
    if (fd >= 0) {
        const int savedErrno = errno;
        const char byte = 's';
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
        errno = savedErrno;
    }
#endif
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

// POSIX: a pipe the request writes into, watched by the event loop. Elsewhere
// the request cannot reach the loop by itself, so the loop looks at the flag
// every PollInterval.
struct StopWatcher::Private
{
#ifdef Q_OS_UNIX
    int fds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
#endif
    QTimer poll;
};

StopWatcher::StopWatcher(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
#ifdef Q_OS_UNIX
    if (::pipe(d->fds) == 0) {
        for (int fd : d->fds) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            // A burst of requests must never block the one who makes them.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        d->notifier = new QSocketNotifier(d->fds[0], QSocketNotifier::Read, this);
        connect(d->notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[64];
            while (::read(d->fds[0], bytes, sizeof bytes) > 0) {
            }
            check();
        });
        wakeFd.store(d->fds[1]);
    }
#endif
#ifdef Q_OS_UNIX
    if (!d->notifier)
#endif
    {
        connect(&d->poll, &QTimer::timeout, this, &StopWatcher::check);
        d->poll.start(StopRequest::PollInterval);
    }
    // A request made before the watcher existed.
    QTimer::singleShot(0, this, &StopWatcher::check);
}

StopWatcher::~StopWatcher()
{
#ifdef Q_OS_UNIX
    if (d->notifier) {
        int expected = d->fds[1];
        wakeFd.compare_exchange_strong(expected, -1);
        delete d->notifier;
        ::close(d->fds[0]);
        ::close(d->fds[1]);
    }
#endif
}

void StopWatcher::check()
{
    if (m_emitted || !StopRequest::requested())
        return;
    m_emitted = true;
    emit stopRequested();
}
