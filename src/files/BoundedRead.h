// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

// The one read of a file the user may have replaced by anything, shared by the
// message file, the profile file and the password file. A FIFO would block the
// program before any window shows, a device such as /dev/zero or NUL would
// never end, a huge file would fill the memory: so opening never blocks, the
// file is judged on what was opened (not on its name, so nothing can be swapped
// in between), and only a regular file within the limit is read. Each caller
// words the outcome for its own user.
struct BoundedReadRules
{
    qint64 maxBytes = 0;
    // False: a final symbolic link (on Windows also a reparse point or a
    // shortcut) is reported, not followed.
    bool followFinalLink = true;
    // POSIX: the file must belong to the user the program runs as and give
    // group and others no access. Windows has access lists instead of a mode;
    // there this rule is not checked.
    bool ownerOnly = false;
};

struct BoundedRead
{
    enum class Kind
    {
        Missing, // nothing at the path
        Regular, // a file on disk: bytes, or tooLarge
        Directory,
        Fifo,      // a POSIX named pipe
        NamedPipe, // a Windows named pipe
        Device,
        Socket,
        Link,     // a final link, when links are not followed
        Shortcut, // a Windows shortcut (.lnk), when links are not followed
        Other,
        ForeignOwner, // ownerOnly: someone else's file (owner, user)
        OpenToOthers, // ownerOnly: group or others have access (mode)
        Failed        // failedStep could not be done; error says why
    };
    enum class Step
    {
        Open,
        Examine,
        Read
    };

    Kind kind = Kind::Missing;
    QByteArray bytes;      // Regular, not tooLarge: the whole file
    bool tooLarge = false; // Regular: larger than maxBytes when opened, or grown past it while read
    Step failedStep = Step::Open;
    QString error;  // Failed: the system's message
    uint owner = 0; // ForeignOwner: the file's owner id
    uint user = 0;  // ForeignOwner: the id the program runs as
    uint mode = 0;  // OpenToOthers: the file's permission bits

    // The outcomes as each system's read makes them.
    static BoundedRead of(Kind kind)
    {
        BoundedRead result;
        result.kind = kind;
        return result;
    }
    static BoundedRead failedAt(Step step, QString systemMessage)
    {
        BoundedRead result = of(Kind::Failed);
        result.failedStep = step;
        result.error = std::move(systemMessage);
        return result;
    }
    static BoundedRead overLimit()
    {
        BoundedRead result = of(Kind::Regular);
        result.tooLarge = true;
        return result;
    }
};

BoundedRead readBounded(const QString& path, const BoundedReadRules& rules);
