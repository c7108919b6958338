// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include "system/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include "files/WindowsFile.h"
#endif

namespace {

RegularFileRead refused(const QString& reason)
{
    RegularFileRead result;
    result.status = RegularFileRead::Status::Refused;
    result.reason = reason;
    return result;
}

RegularFileRead tooLarge(qint64 maxSize)
{
    RegularFileRead result = refused(
        QStringLiteral("the file is larger than %1 MiB.").arg(maxSize / (qint64{1024} * 1024)));
    result.tooLarge = true;
    return result;
}

const QString NotRegular = QStringLiteral("it is not a regular file.");

} // namespace

#ifdef Q_OS_UNIX

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(strerror(error)) + u'.';
}

} // namespace

RegularFileRead readRegularFile(const QString& path, qint64 maxSize)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        return refused(systemReason(error));
    }
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0)
        return refused(systemReason(errno));
    if (!S_ISREG(status.st_mode))
        return refused(NotRegular);
    if (status.st_size > maxSize)
        return tooLarge(maxSize);

    RegularFileRead result;
    result.status = RegularFileRead::Status::Read;
    // Room for one byte more than the file has, to see the end, and never more
    // than one byte past the limit, to see a file that grew while it is read.
    qint64 capacity = std::min<qint64>(status.st_size, maxSize) + 1;
    result.bytes.resize(capacity);
    qint64 total = 0;
    for (;;) {
        if (total == capacity) {
            if (capacity > maxSize)
                break;
            capacity = std::min(maxSize + 1, capacity * 2);
            result.bytes.resize(capacity);
        }
        const ssize_t got =
            ::read(file.get(), result.bytes.data() + total, size_t(capacity - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refused(systemReason(errno));
        if (got == 0)
            break;
        total += got;
    }
    if (total > maxSize)
        return tooLarge(maxSize);
    result.bytes.truncate(total);
    return result;
}

#elif defined(Q_OS_WIN)

RegularFileRead readRegularFile(const QString& path, qint64 maxSize)
{
    // Judged on the opened handle: a named pipe or a device name such as NUL or
    // CON is refused before anything is read from it.
    WindowsFile::Outcome file = WindowsFile::read(path, maxSize, true);
    switch (file.kind) {
    case WindowsFile::Kind::Missing:
        return {};
    case WindowsFile::Kind::Failed:
        return refused(file.error);
    case WindowsFile::Kind::Regular:
        break;
    default:
        return refused(NotRegular);
    }
    if (file.size > maxSize || file.bytes.size() > maxSize)
        return tooLarge(maxSize);
    RegularFileRead result;
    result.status = RegularFileRead::Status::Read;
    result.bytes = std::move(file.bytes);
    return result;
}

#else

RegularFileRead readRegularFile(const QString& path, qint64 maxSize)
{
    // Without FIFOs that block on open, a look at the name before opening is
    // enough here.
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return refused(NotRegular);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    if (file.size() > maxSize)
        return tooLarge(maxSize);
    RegularFileRead result;
    result.status = RegularFileRead::Status::Read;
    result.bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(file.errorString());
    if (result.bytes.size() > maxSize)
        return tooLarge(maxSize);
    return result;
}

#endif
