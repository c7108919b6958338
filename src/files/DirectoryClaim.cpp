// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/DirectoryClaim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// How long a window waits for a claim that --headless is only looking at.
constexpr int LookTimeMs = 1000;

QString canonical(const QString& directory)
{
    const QFileInfo info(directory);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? info.absoluteFilePath() : path;
}

} // namespace

QString DirectoryClaim::lockPath(const QString& directory)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonical(directory).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString folder = runtime.isEmpty() ? QDir::tempPath() : runtime;
    return QDir(folder).filePath(QStringLiteral("VaskelBellcast-%1.lock").arg(QLatin1String(hash)));
}

DirectoryClaim::DirectoryClaim(const QString& directory) : m_lock(lockPath(directory))
{
    // Held for as long as the window is open, so never stale by its age: only
    // when the process that made it no longer runs.
    m_lock.setStaleLockTime(0);
}

DirectoryClaim::Result DirectoryClaim::take()
{
    if (m_lock.tryLock(LookTimeMs))
        return Result::Taken;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByAnother
                                                        : Result::Unavailable;
}

QString DirectoryClaim::errorText() const
{
    switch (m_lock.error()) {
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        return {};
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to make %1")
            .arg(QDir::toNativeSeparators(m_lock.fileName()));
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("%1 could not be made").arg(QDir::toNativeSeparators(m_lock.fileName()));
}

bool DirectoryClaim::heldByAnother(const QString& directory)
{
    QLockFile lock(lockPath(directory));
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
}
