// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BoundedRead.h"
#include "system/FileDescriptor.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BoundedRead failed(BoundedRead::Step step, int error)
{
    return BoundedRead::failedAt(step, QString::fromLocal8Bit(std::strerror(error)));
}

BoundedRead::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return BoundedRead::Kind::Regular;
    if (S_ISDIR(mode))
        return BoundedRead::Kind::Directory;
    if (S_ISFIFO(mode))
        return BoundedRead::Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return BoundedRead::Kind::Device;
    if (S_ISSOCK(mode))
        return BoundedRead::Kind::Socket;
    return BoundedRead::Kind::Other;
}

} // namespace

BoundedRead readBounded(const QString& path, const BoundedReadRules& rules)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    // Without following a final link when asked: a link can point anywhere, also
    // at a file of someone else's that this user may read.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!rules.followFinalLink)
        flags |= O_NOFOLLOW;
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), flags));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        if (error == ELOOP && !rules.followFinalLink)
            return BoundedRead::of(BoundedRead::Kind::Link);
        return failed(BoundedRead::Step::Open, error);
    }
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return failed(BoundedRead::Step::Examine, errno);
    if (const BoundedRead::Kind kind = kindOf(status.st_mode); kind != BoundedRead::Kind::Regular)
        return BoundedRead::of(kind);
    if (rules.ownerOnly) {
        if (status.st_uid != ::geteuid()) {
            BoundedRead result = BoundedRead::of(BoundedRead::Kind::ForeignOwner);
            result.owner = status.st_uid;
            result.user = ::geteuid();
            return result;
        }
        if (status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) {
            BoundedRead result = BoundedRead::of(BoundedRead::Kind::OpenToOthers);
            result.mode = status.st_mode & 07777;
            return result;
        }
    }
    if (status.st_size > rules.maxBytes)
        return BoundedRead::overLimit();

    BoundedRead result = BoundedRead::of(BoundedRead::Kind::Regular);
    // Room for one byte more than the file has, to see the end, and never more
    // than one byte past the limit, to see a file that grew while it is read.
    qint64 capacity = std::min<qint64>(status.st_size, rules.maxBytes) + 1;
    result.bytes.resize(capacity);
    qint64 total = 0;
    for (;;) {
        if (total == capacity) {
            if (capacity > rules.maxBytes)
                break;
            capacity = std::min(rules.maxBytes + 1, capacity * 2);
            result.bytes.resize(capacity);
        }
        const ssize_t got =
            ::read(file.get(), result.bytes.data() + total, size_t(capacity - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(BoundedRead::Step::Read, errno);
        if (got == 0)
            break;
        total += got;
    }
    if (total > rules.maxBytes)
        return BoundedRead::overLimit();
    result.bytes.truncate(total);
    return result;
}
