// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one place the program's log lines leave the process: its standard error,
// as UTF-8 (Windows: a console window gets wide characters, so each shows as
// itself in any code page; a file or pipe UTF-8 lines ending in CR LF). Only
// the log's writer thread (system/LogWriter.h) calls these, as a write may block
// for as long as stderr does.
namespace StderrSink {

// Called once on the writer thread before its first write. POSIX: every signal
// is blocked there, so SIGTERM and SIGINT always reach the main thread, and a
// log reader that went away (SIGPIPE) only fails the write.
void prepareWriterThread();

// Writes whole lines, blocking until stderr has taken them all. False when
// stderr cannot take them (there is none, it was closed, its reader is gone):
// they are lost.
bool write(const QString& lines);

} // namespace StderrSink
