// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <functional>

// Replaces a file so that a crash, a killed process or a full disk midway leaves
// the old file or the new one whole, never a mix: written beside it, flushed,
// then renamed over it. Every failure throws VbError "Cannot write <path>:
// <reason>" and leaves the old file untouched; a killed process may leave its
// temporary "<name>.XXXXXX" behind (not on Linux, where it has no name until then).
class AtomicFileWriter
{
public:
    // Creates the temporary file at once, so that a place that cannot be written
    // is reported before anything else is changed. Refuses a target that is not
    // a regular file (a FIFO or a device, also behind a symbolic link), which
    // would otherwise be replaced.
    explicit AtomicFileWriter(const QString& path);
    // Writes the bytes to the temporary file; they have reached the system when
    // this returns, so a full disk or a size limit throws here, before anything
    // is replaced. May be called more than once.
    void write(const QByteArray& bytes);
    // Flushes the temporary file to disk, checking the result, and puts it in
    // place of the old file; then flushes the directory, where the system can.
    void commit();
    // Both of the above.
    void commit(const QByteArray& bytes);

private:
    [[noreturn]] void fail(const QString& reason);

    QString m_path;
    QSaveFile m_file;
};

void writeFileAtomically(const QString& path, const QByteArray& bytes);
