// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/StderrSink.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace StderrSink {

// The mask applies to the calling thread alone; with SIGPIPE blocked, writing to a pipe without a
// reader returns EPIPE, which write() turns into Nothing or Part.
void prepareWriterThread()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

Written write(Stream stream, const QString& lines)
{
    const int fd = stream == Stream::Error ? STDERR_FILENO : STDOUT_FILENO;
    const QByteArray bytes = lines.toUtf8();
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written > 0) {
            next += written;
            left -= written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // Someone who shares the stream made it non-blocking: wait for room as
        // a blocking write would.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room = {fd, POLLOUT, 0};
            // Waits without a time limit; a hangup or error also ends the poll, and the repeated
            // write then meets that error itself.
            if (::poll(&room, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        // With 100 bytes, a disk that fills after 40 leaves 60, so Part; failing on the first
        // write leaves 100, so Nothing.
        return left == bytes.size() ? Written::Nothing : Written::Part;
    }
    return Written::Whole;
}

} // namespace StderrSink
