// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/DiskFlush.h"
#include "system/FileDescriptor.h"

#include <QFile>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DiskFlush {

namespace {

int flushDescriptor(int fd)
{
    int result;
    do {
        // The strongest flush each unix has.
#if defined(Q_OS_DARWIN)
        // fsync() on macOS leaves the data in the drive's own cache; F_FULLFSYNC
        // does not, where the file system supports it.
        result = ::fcntl(fd, F_FULLFSYNC);
        if (result != 0 && (errno == ENOTSUP || errno == EINVAL))
            result = ::fsync(fd);
#elif defined(Q_OS_LINUX)
        result = ::fdatasync(fd);
#else
        result = ::fsync(fd);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString flushFile(int handle)
{
    if (handle < 0)
        return QStringLiteral("the file is not open");
    if (const int error = flushDescriptor(handle))
        return reasonOf(error);
    return {};
}

QString flushDirectory(const QString& path)
{
    const FileDescriptor directory(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return reasonOf(errno);
    const int error = flushDescriptor(directory.get());
    // Some file systems cannot flush a directory and say so; nothing is lost there.
    if (error == EINVAL || error == ENOTSUP || error == EROFS)
        return {};
    return error ? reasonOf(error) : QString();
}

} // namespace DiskFlush
