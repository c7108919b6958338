// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one place the program's log lines leave the process: its standard error,
// in the form the platform reads.
//
//   POSIX    UTF-8, whatever stderr is (a terminal, the journal, a file, a pipe).
//   Windows  a console window gets the text as wide characters (WriteConsoleW),
//            so every character shows as itself whatever the console's code
//            page; a file or a pipe gets UTF-8 without a byte-order mark, each
//            line ending in CR LF.
//
// Only the log's writer thread (system/LogWriter.h) calls these: a write may block
// for as long as stderr does (a pipe nobody reads, a terminal stopped with
// Ctrl-S, a console window with a selection in it).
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
