// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Flushing written data from the system's cache to the disk, with the result
// checked. On a network or FUSE home directory, or a failing disk, a write can
// be accepted into the cache and fail only here, so a save that skips this
// check can report success for bytes that never arrive. Qt's own flush in
// QSaveFile::commit() ignores the result.
namespace DiskFlush {

// Flushes the open file behind the descriptor (QFileDevice::handle()): its
// data, and what is needed to read it back. Empty when done, else the reason.
QString flushFile(int handle);

// Flushes a directory's entries, so a rename into it survives a power cut.
// Empty when done or where the system has no such flush (Windows, where a
// directory cannot be opened as a file, and file systems that do not support
// it); else the reason.
QString flushDirectory(const QString& path);

} // namespace DiskFlush
