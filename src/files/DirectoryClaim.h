// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/ClaimLock.h"

#include <QString>

// One window per start directory: two windows on the same files would each
// save over what the other saved. The claim is a lock held for as long as the
// claim lives, on a file in the user's own private claims directory
// (files/ClaimLock.h), named by the folder's identity on its disk and the
// machine's name: one folder is one claim through every path that reaches it
// (a link, a bind mount) and in every session of the user, and no other user
// can make, read or hold it. The system lets go of the lock when its process
// ends, so a claim left by a crash or a kill is taken over at once.
class DirectoryClaim
{
public:
    enum class Result
    {
        Taken,         // this process now holds the directory
        HeldByAnother, // a running instance holds it
        Unavailable,   // no lock could be made (see errorText): nothing is known
    };

    explicit DirectoryClaim(const QString& directory);
    ~DirectoryClaim() = default;
    DirectoryClaim(const DirectoryClaim&) = delete;
    DirectoryClaim& operator=(const DirectoryClaim&) = delete;

    // Takes the directory, waiting a moment for a claim that is only being
    // looked at (see heldByAnother()).
    Result take();
    QString errorText() const { return m_error; }

    // Whether a running instance holds the directory, without taking it, so it
    // never keeps a window from starting.
    static bool heldByAnother(const QString& directory);

    // Where the lock of the directory lies; empty, with error saying why, when
    // there is no place for it (with Leave: none yet).
    static QString lockPath(const QString& directory, QString& error,
                            ClaimLock::Missing missing = ClaimLock::Missing::Make);
    static QString lockPath(const QString& directory);

private:
    QString m_directory;
    QString m_error;
    HeldLock m_lock;
};
