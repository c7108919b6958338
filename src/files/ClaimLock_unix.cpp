// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ClaimLock.h"
#include "system/FileDescriptor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The home directory the user database gives, when it is a directory of the
// user's own.
QString ownHome()
{
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/')
        return {};
    struct stat info = {};
    if (::stat(user->pw_dir, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    return QFile::decodeName(user->pw_dir);
}

enum class Check
{
    Owner,        // a folder on the way, which may be a link (a cache on another disk)
    OwnerAndMode, // the claims folder itself: no link, nobody else let in
};

// Makes path when missing (mode 0700) and checks that it is a directory of the
// user's own (with OwnerAndMode: not a link, not open to others).
bool privateDirectory(const QString& path, Check check, ClaimLock::Missing missing, QString& error)
{
    const QByteArray name = encoded(path);
    if (missing == ClaimLock::Missing::Make && ::mkdir(name.constData(), 0700) != 0 &&
        errno != EEXIST) {
        error = QStringLiteral("%1 could not be made: %2").arg(path, systemError(errno));
        return false;
    }
    const bool checkMode = check == Check::OwnerAndMode;
    struct stat info = {};
    if ((checkMode ? ::lstat(name.constData(), &info) : ::stat(name.constData(), &info)) != 0) {
        error = QStringLiteral("%1 cannot be looked at: %2").arg(path, systemError(errno));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = QStringLiteral("%1 is not a directory").arg(path);
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
    if (checkMode && (info.st_mode & 077) != 0) {
        error = QStringLiteral("%1 is open to other users (mode %2)")
                    .arg(path)
                    .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

} // namespace

namespace ClaimLock {

QString claimsDirectory(QString& error, Missing missing)
{
    const QString home = ownHome();
    if (home.isEmpty()) {
        const QString path = QStringLiteral("/tmp/vaskel-bellcast-%1").arg(::geteuid());
        return privateDirectory(path, Check::OwnerAndMode, missing, error) ? path : QString();
    }
    // The cache folder is the user's, in the user's home: made private when
    // this makes it, left as it is when it exists.
    const QString cache = home + QStringLiteral("/.cache");
    QString claims = cache + QStringLiteral("/vaskel-bellcast-claims");
    if (!privateDirectory(cache, Check::Owner, missing, error) ||
        !privateDirectory(claims, Check::OwnerAndMode, missing, error))
        return {};
    return claims;
}

QString folderIdentity(const QString& directory, QString& error)
{
    struct stat info = {};
    if (::stat(encoded(directory).constData(), &info) != 0) {
        error = QStringLiteral("%1 cannot be looked at: %2").arg(directory, systemError(errno));
        return {};
    }
    return QStringLiteral("%1-%2")
        .arg(quint64(info.st_dev), 0, 16)
        .arg(quint64(info.st_ino), 0, 16);
}

} // namespace ClaimLock

HeldLock::~HeldLock()
{
    release();
}

void HeldLock::release()
{
    if (m_handle < 0)
        return;
    // Removed while still locked: a process that opened this file meanwhile
    // finds it gone from its place once it holds the lock, and tries again.
    ::unlink(encoded(m_path).constData());
    ::close(int(m_handle));
    m_handle = -1;
}

HeldLock::Result HeldLock::take(const QString& path)
{
    release();
    m_error.clear();
    const QByteArray name = encoded(path);
    // Never waits at the open, whatever is in the way (O_NONBLOCK). A few
    // rounds: each one that fails to hold the file at its place has
    // removed what was in the way (another user's file, a directory, a link,
    // a file this user cannot open) or met a holder that just let go.
    for (int round = 0; round < 4; ++round) {
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int openError = errno;
            if (::unlink(name.constData()) != 0 && ::rmdir(name.constData()) != 0) {
                m_error =
                    QStringLiteral("%1 could not be made: %2").arg(path, systemError(openError));
                return Result::Failed;
            }
            continue;
        }
        FileDescriptor file(fd);
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            ::unlink(name.constData());
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return Result::HeldByAnother;
            m_error = QStringLiteral("%1 could not be locked: %2").arg(path, systemError(errno));
            return Result::Failed;
        }
        struct stat atPlace = {};
        if (::lstat(name.constData(), &atPlace) != 0 || atPlace.st_dev != opened.st_dev ||
            atPlace.st_ino != opened.st_ino)
            continue; // let go and removed by its holder after this opened it
        ::fchmod(fd, 0600);
        // The lock holds whether or not this gets in: the content is only for people.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        [[maybe_unused]] const bool written =
            ::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) > 0;
        m_handle = ::dup(fd);
        if (m_handle < 0) {
            m_error = QStringLiteral("%1 could not be kept: %2").arg(path, systemError(errno));
            return Result::Failed;
        }
        ::fcntl(int(m_handle), F_SETFD, FD_CLOEXEC);
        m_path = path;
        return Result::Taken;
    }
    m_error = QStringLiteral("%1 kept changing while it was being locked").arg(path);
    return Result::Failed;
}

bool HeldLock::isHeld(const QString& path)
{
    const int fd =
        ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const FileDescriptor file(fd);
    // A shared lock, given back at once: it fails only while someone holds
    // the exclusive one.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}
