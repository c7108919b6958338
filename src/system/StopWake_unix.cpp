// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/StopWake.h"

#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the pipe a StopWake listens on; -1 while there is none.
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

} // namespace

struct StopWake::Private
{
    int fds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
};

StopWake::StopWake(QObject* context, std::function<void()> heard) : d(std::make_unique<Private>())
{
    if (::pipe(d->fds) != 0)
        return;
    for (int fd : d->fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // A burst of requests must never block the one who makes them.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    // A child of context that the destructor also deletes, so the StopWake must go before context
    // deletes its children. As a member of StopWatcher's private data it does: members are
    // destroyed before the QObject base.
    d->notifier = new QSocketNotifier(d->fds[0], QSocketNotifier::Read, context);
    QObject::connect(d->notifier, &QSocketNotifier::activated, context,
                     [fd = d->fds[0], heard = std::move(heard)] {
                         char bytes[64];
                         // Empties the pipe first, since leftover bytes would activate the
                         // notifier again. The read end is non-blocking, so the loop ends once
                         // nothing is left.
                         while (::read(fd, bytes, sizeof bytes) > 0) {
                         }
                         heard();
                     });
    // Published last, when the pipe is non-blocking and watched.
    wakeFd.store(d->fds[1]);
}

StopWake::~StopWake()
{
    if (d->notifier) {
        int expected = d->fds[1];
        // Withdrawn before the descriptors close, and only if it is still this object's: a later
        // StopWake may have stored its own.
        wakeFd.compare_exchange_strong(expected, -1);
        delete d->notifier;
        ::close(d->fds[0]);
        ::close(d->fds[1]);
    }
}

bool StopWake::listening() const
{
    return d->notifier != nullptr;
}

void StopWake::wake() noexcept
{
    const int fd = wakeFd.load();
    if (fd >= 0) {
        // A signal handler can interrupt code that is about to read errno, which write() may
        // change.
        const int savedErrno = errno;
        const char byte = 's';
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
        errno = savedErrno;
    }
}
