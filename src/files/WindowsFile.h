// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_WIN

// Reading a file the user may have replaced by anything, on Windows' own file
// API: the name is opened first and then judged on the open handle, so nothing
// can be swapped in between. GetFileType tells a file on disk from a pipe or a
// device (NUL, CON, COM1: names that exist in every folder), which would block
// a read or never end; the handle's attributes tell a directory or a link.
namespace WindowsFile {

enum class Kind
{
    Missing, // nothing at the path
    Regular, // a file on disk; bytes holds its start, see read()
    Directory,
    Link, // a symbolic link or other reparse point, when links are not followed
    Pipe,
    Device,
    Other,
    Failed // could not be opened or read; error says why
};

struct Outcome
{
    Kind kind = Kind::Missing;
    qint64 size = 0;  // Regular: the size the system reports
    QByteArray bytes; // Regular within maxSize: the file, at most maxSize + 1 bytes
    QString error;    // Failed: the system's message
};

// Opens path for reading (a final link itself when followLinks is false) and
// reads a regular file whose size is within maxSize. A file that grew while it
// was read shows as more than maxSize bytes.
Outcome read(const QString& path, qint64 maxSize, bool followLinks);

} // namespace WindowsFile

#endif
