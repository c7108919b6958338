// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StalledPipe.h"

#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool setNonBlocking(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// Writes until the pipe takes no more, largest pieces first, so that not even
// one byte fits afterwards.
bool fill(int fd)
{
    for (const qsizetype piece : {qsizetype(4096), qsizetype(64), qsizetype(1)}) {
        const QByteArray filler(piece, 'f');
        for (;;) {
            const ssize_t written = ::write(fd, filler.constData(), size_t(filler.size()));
            if (written >= 0)
                continue;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            break;
        }
    }
    return true;
}

} // namespace

StalledPipe::StalledPipe()
{
    if (::pipe2(m_fds, O_CLOEXEC) != 0)
        return;
#ifdef F_SETPIPE_SZ
    // One page: quick to fill, and the same fault as a pipe of any size.
    ::fcntl(m_fds[1], F_SETPIPE_SZ, 4096);
#endif
    // The write end is non-blocking only while the test fills it: the child
    // shares its open file, and must find it blocking, as a real stderr is.
    m_full = setNonBlocking(m_fds[1], true) && fill(m_fds[1]) && setNonBlocking(m_fds[1], false) &&
             setNonBlocking(m_fds[0], true);
}

StalledPipe::~StalledPipe()
{
    for (int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StalledPipe::closeWriteEnd()
{
    if (m_fds[1] >= 0)
        ::close(m_fds[1]);
    m_fds[1] = -1;
}

QByteArray StalledPipe::readAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(m_fds[0], buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

bool StalledPipe::readToEnd(QByteArray& into, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(m_fds[0], buffer, sizeof buffer)) > 0)
                into.append(buffer, got);
            return got == 0;
        },
        timeoutMs);
}

bool StalledPipe::readUntil(QByteArray& into, const QByteArray& text, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            into += readAvailable();
            return into.contains(text);
        },
        timeoutMs);
}
