// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/SecretFile.h"

#include <QFile>
#include <QFileInfo>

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

namespace SecretFile {

namespace {

QString tooLarge()
{
    return QStringLiteral("is larger than %1 KiB").arg(MaxBytes / 1024);
}

#ifdef Q_OS_UNIX

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a directory, not a regular file");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a FIFO (named pipe), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket, not a regular file");
    return QStringLiteral("is not a regular file");
}

// Judged on the opened descriptor, so the file cannot be swapped between the
// check and the read.
QString refusalOf(const struct stat& status, Rule rule)
{
    if (!S_ISREG(status.st_mode))
        return notARegularFile(status.st_mode);
    if (rule == Rule::Private) {
        if (status.st_uid != ::geteuid())
            return QStringLiteral("belongs to user id %1, not to the user this program runs as "
                                  "(id %2)")
                .arg(status.st_uid)
                .arg(::geteuid());
        if (status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH))
            return QStringLiteral("can be read or written by group or others (mode %1); "
                                  "allow its owner alone (chmod 600)")
                .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    if (status.st_size > MaxBytes)
        return tooLarge();
    return {};
}

ReadResult readFromDescriptor(int fd)
{
    QByteArray bytes(MaxBytes + 1, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {std::nullopt, QStringLiteral("cannot be read: %1").arg(systemError(errno))};
        if (count == 0)
            break;
        filled += count;
    }
    // The file may have grown after it was checked.
    if (filled > MaxBytes)
        return {std::nullopt, tooLarge()};
    bytes.truncate(filled);
    return {bytes, {}};
}

#endif

} // namespace

ReadResult read(const QString& path, Rule rule)
{
#ifdef Q_OS_UNIX
    // Without blocking: opening a FIFO for reading would otherwise wait for a
    // writer for ever. Without following a final symbolic link: a link can point
    // anywhere, also at a file of someone else's that this user may read.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {std::nullopt, QStringLiteral("does not exist"), true};
        if (error == ELOOP)
            return {std::nullopt, QStringLiteral("is a symbolic link; name the file itself")};
        return {std::nullopt, QStringLiteral("cannot be opened: %1").arg(systemError(error))};
    }
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return {std::nullopt, QStringLiteral("cannot be examined: %1").arg(systemError(errno))};
    if (const QString refusal = refusalOf(status, rule); !refusal.isEmpty())
        return {std::nullopt, refusal};
    return readFromDescriptor(file.get());
#elif defined(Q_OS_WIN)
    // Judged on the opened handle, not following a final link. The owner and the
    // access list are not checked here (see the header).
    Q_UNUSED(rule);
    if (QFileInfo(path).isShortcut())
        return {std::nullopt, QStringLiteral("is a link; name the file itself")};
    WindowsFile::Outcome file = WindowsFile::read(path, MaxBytes, false);
    switch (file.kind) {
    case WindowsFile::Kind::Missing:
        return {std::nullopt, QStringLiteral("does not exist"), true};
    case WindowsFile::Kind::Failed:
        return {std::nullopt, QStringLiteral("cannot be opened: %1").arg(file.error)};
    case WindowsFile::Kind::Link:
        return {std::nullopt, QStringLiteral("is a symbolic link; name the file itself")};
    case WindowsFile::Kind::Directory:
        return {std::nullopt, QStringLiteral("is a directory, not a regular file")};
    case WindowsFile::Kind::Pipe:
        return {std::nullopt, QStringLiteral("is a named pipe, not a regular file")};
    case WindowsFile::Kind::Device:
        return {std::nullopt, QStringLiteral("is a device, not a regular file")};
    case WindowsFile::Kind::Other:
        return {std::nullopt, QStringLiteral("is not a regular file")};
    case WindowsFile::Kind::Regular:
        break;
    }
    if (file.size > MaxBytes || file.bytes.size() > MaxBytes)
        return {std::nullopt, tooLarge()};
    return {std::move(file.bytes), {}};
#else
    // No owner or mode to check here (see the header); the kind and size still are.
    Q_UNUSED(rule);
    const QFileInfo info(path);
    if (info.isSymLink() || info.isShortcut())
        return {std::nullopt, QStringLiteral("is a link; name the file itself")};
    if (!info.exists())
        return {std::nullopt, QStringLiteral("does not exist"), true};
    if (!info.isFile())
        return {std::nullopt, QStringLiteral("is not a regular file")};
    if (info.size() > MaxBytes)
        return {std::nullopt, tooLarge()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot be opened: %1").arg(file.errorString())};
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes)
        return {std::nullopt, tooLarge()};
    return {bytes, {}};
#endif
}

QByteArray withoutFinalLineEnd(QByteArray bytes)
{
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

} // namespace SecretFile
