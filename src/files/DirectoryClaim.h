// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLockFile>
#include <QString>

// One window per start directory: two windows on the same files would each
// save over what the other saved. The claim is a lock file of the user's own
// (in the runtime directory, named by the directory's canonical path), held
// for as long as the claim lives. A lock that a process left behind when it
// ended (a crash, a kill) is taken over; one whose process still runs is not.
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
    QString errorText() const;

    // Whether a running instance holds the directory: the claim is taken and
    // given back at once, so it never keeps a window from starting.
    static bool heldByAnother(const QString& directory);

    // Where the lock of the directory lies.
    static QString lockPath(const QString& directory);

private:
    QLockFile m_lock;
};
