// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/DirectoryClaim.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QSysInfo>
#include <QThread>

namespace {

// How long a window waits for a claim that --headless is only looking at.
constexpr int LookTimeMs = 1000;
constexpr int LookAgainMs = 20;

} // namespace

QString DirectoryClaim::lockPath(const QString& directory, QString& error,
                                 ClaimLock::Missing missing)
{
    const QString claims = ClaimLock::claimsDirectory(error, missing);
    if (claims.isEmpty())
        return {};
    const QString identity = ClaimLock::folderIdentity(directory, error);
    if (identity.isEmpty())
        return {};
    // The machine's name too: a home shared between machines holds the claims
    // of each, and two machines' disks may number their folders alike.
    const QByteArray key = QSysInfo::machineHostName().toUtf8() + '\0' + identity.toLatin1();
    const QByteArray hash =
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QDir(claims).filePath(QStringLiteral("%1.lock").arg(QLatin1String(hash)));
}

QString DirectoryClaim::lockPath(const QString& directory)
{
    QString error;
    return lockPath(directory, error);
}

DirectoryClaim::DirectoryClaim(const QString& directory) : m_directory(directory)
{}

DirectoryClaim::Result DirectoryClaim::take()
{
    m_error.clear();
    const QString path = lockPath(m_directory, m_error);
    if (path.isEmpty())
        return Result::Unavailable;
    const QDeadlineTimer deadline(LookTimeMs);
    for (;;) {
        switch (m_lock.take(path)) {
        case HeldLock::Result::Taken:
            return Result::Taken;
        case HeldLock::Result::Failed:
            m_error = m_lock.errorText();
            return Result::Unavailable;
        case HeldLock::Result::HeldByAnother:
            break;
        }
        if (deadline.hasExpired())
            return Result::HeldByAnother;
        QThread::msleep(LookAgainMs);
    }
}

bool DirectoryClaim::heldByAnother(const QString& directory)
{
    // A look only: a service that never had a window makes no folder for claims.
    QString error;
    const QString path = lockPath(directory, error, ClaimLock::Missing::Leave);
    return !path.isEmpty() && HeldLock::isHeld(path);
}
