// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

// The system's side of the directory claim (files/DirectoryClaim.h): where the
// user's claims lie, what names one folder whatever path reaches it, and the
// lock itself.
namespace ClaimLock {

// The user's own directory for claims, made when missing: the same for every
// session of the user (so not the session's runtime directory), and private to
// the user, whom it must belong to with no access for anyone else.
//   POSIX    ~/.cache/vaskel-bellcast-claims of the user's home in the user
//            database (not $HOME, which a session may set otherwise), mode
//            0700; a user without a home of their own gets
//            /tmp/vaskel-bellcast-<uid> instead, held to the same checks.
//   Windows  the user's local application data (VaskelBellcast\claims),
//            which the profile's access list keeps to the user.
// Empty, with error saying why, when there is none fit for use, or (with
// Missing::Leave, for a look that must leave no trace) none yet.
enum class Missing
{
    Make,
    Leave
};
QString claimsDirectory(QString& error, Missing missing = Missing::Make);

// One folder's identity, the same through every path to it (links, bind
// mounts, another spelling): its device and inode on POSIX, its volume's
// serial number and its file index on Windows. Empty, with error saying why,
// when the folder cannot be looked at.
QString folderIdentity(const QString& directory, QString& error);

} // namespace ClaimLock

// An exclusive lock on a file in the claims directory, held while this lives.
// The system drops it when the process ends, however it ends, so a lock is
// never stale: a file left behind by a killed process, one with any content or
// none, or one this user cannot read is taken over. The holder's process id
// is the file's first line, for people and tests to read.
class HeldLock
{
public:
    enum class Result
    {
        Taken,
        HeldByAnother,
        Failed, // see errorText()
    };

    HeldLock() = default;
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    Result take(const QString& path);
    QString errorText() const { return m_error; }

    // Whether a running process holds the lock on path, without taking it.
    static bool isHeld(const QString& path);

private:
    void release();

    qintptr m_handle = -1;
    QString m_path;
    QString m_error;
};
