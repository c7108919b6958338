// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/ProfileText.h"

#include <QString>
#include <functional>
#include <optional>

// A profile ("INI") file on disk, read and written by the rules of ProfileText.
// Every read opens the file anew and every write replaces it atomically, so
// nothing is cached between calls and one object per handler is enough.
class ProfileFile
{
public:
    // Larger files are not read: a settings file never comes near this.
    static constexpr qint64 MaxFileSize = qint64{1024} * 1024;

    explicit ProfileFile(QString path);

    const QString& fileName() const { return m_path; }

    // A missing or unreadable file reads as an empty one: every key gives its
    // default, as the platform's profile functions do. So does anything that is
    // not a regular file (a FIFO, a device, a directory) or is larger than
    // MaxFileSize; it is never waited for nor read to its end.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // The value as a signed 32-bit integer (see integerFromText); a value that is
    // not one, or a missing key, gives the default. Any non-zero integer is true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Each write creates the file, the section or the key as needed and replaces
    // the file atomically. Throws VbError "Cannot write <file>: <reason>".
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Why the file is read as missing although something is there (not a
    // regular file, too large, a read error), as "Cannot read <file>: <reason>",
    // for the caller to tell the user; nothing when it is missing or readable.
    std::optional<QString> readProblem() const;

    // Applies several changes in one replacement of the file, so a failure
    // leaves none of them. The file is left alone when nothing changed.
    void edit(const std::function<void(ProfileText&)>& change);

    // The file's current text, to be changed and written back with
    // AtomicFileWriter when edit is not enough. A missing file gives an empty
    // text; a file that exists but cannot be read (also one that is not a
    // regular file, or larger than MaxFileSize) throws VbError
    // "Cannot write <file>: <reason>", since writing without its old content
    // would throw away every other key.
    ProfileText readForEdit() const;

private:
    QString m_path;
};
