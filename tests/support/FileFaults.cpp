// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previousLimit = limit.rlim_cur;
    // Ignored before the limit drops, so that no write in between can end the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays as it was, which lets the destructor
    // raise the soft one again.
    limit.rlim_cur = rlim_t(bytes);
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!m_active)
        std::signal(SIGXFSZ, m_previousHandler);
#else
    Q_UNUSED(bytes);
#endif
}

FileSizeLimit::~FileSizeLimit()
{
#ifdef Q_OS_UNIX
    if (!m_active)
        return;
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Raising the soft limit back up to the hard limit needs no privilege.
    limit.rlim_cur = rlim_t(m_previousLimit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Put back last, after the limit is raised, for the same reason as the order in the
    // constructor.
    std::signal(SIGXFSZ, m_previousHandler);
#endif
}

namespace {

const QString FillerName = QStringLiteral("filler");

} // namespace

FullTmpfs::FullTmpfs()
{
#ifdef Q_OS_LINUX
    if (::geteuid() != 0) {
        m_whyInactive = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    QTemporaryDir dir;
    // The directory must outlive this local object, as it is the mount point; the destructor or
    // the failure paths below remove it.
    dir.setAutoRemove(false);
    m_path = dir.path();
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0700") != 0) {
        m_whyInactive =
            QStringLiteral("mount failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        QDir().rmdir(m_path);
        return;
    }
    m_mounted = true;
    // A tmpfs with room left would let the test's writes succeed, so it is unmounted again and the
    // guard reports itself inactive.
    if (!fill()) {
        m_whyInactive = QStringLiteral("the tmpfs did not fill up");
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        m_mounted = false;
        QDir().rmdir(m_path);
    }
#else
    m_whyInactive = QStringLiteral("tmpfs is Linux only");
#endif
}

FullTmpfs::~FullTmpfs()
{
#ifdef Q_OS_LINUX
    if (!m_mounted)
        return;
    ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    // Works only after the unmount, as a mount point cannot be removed. The detaching unmount
    // takes it out of the tree even if a file on it is still open.
    QDir().rmdir(m_path);
#endif
}

void FullTmpfs::free()
{
    QFile::remove(QDir(m_path).filePath(FillerName));
}

bool FullTmpfs::fill()
{
#ifdef Q_OS_UNIX
    QFile filler(QDir(m_path).filePath(FillerName));
    // Unbuffered, so that write() reports what the file system took and not what a buffer
    // accepted. Append lets a repeated fill() go on at the end of an existing filler.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    // Whole blocks, then single bytes, until the file system says it is full.
    while (filler.write(block) == block.size()) {
    }
    const char byte = 'f';
    while (::write(filler.handle(), &byte, 1) == 1) {
    }
    // errno is still that of the single-byte write that ended the loop. Any other error, such as
    // EFBIG from a size limit, does not count as full.
    return errno == ENOSPC;
#else
    return false;
#endif
}
