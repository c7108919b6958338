// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one place the program's log lines (its standard error) and the dry run's
// report (its standard output) leave the process, in the form the platform reads.
//
//   POSIX    UTF-8, whatever stderr is (a terminal, the journal, a file, a pipe).
//   Windows  a console window gets the text as wide characters (WriteConsoleW),
//            so every character shows as itself whatever the console's code
//            page; a file or a pipe gets UTF-8 without a byte-order mark, each
//            line ending in CR LF.
//
// Only the writer threads of system/LogWriter.h call these: a write may block
// for as long as the stream does (a pipe nobody reads, a terminal stopped with
// Ctrl-S, a console window with a selection in it).
namespace StderrSink {

enum class Stream
{
    Error,
    Output,
};

enum class Written
{
    Whole,
    Nothing,
    Part, // the stream took the first bytes and then refused (a disk that filled up)
};

// Called once on the writer thread before its first write. POSIX: every signal
// is blocked there, so SIGTERM and SIGINT always reach the main thread, and a
// log reader that went away (SIGPIPE) only fails the write.
void prepareWriterThread();

// Writes whole lines, blocking until the stream has taken them all. Nothing or
// Part when it cannot take them (there is none, it was closed, its reader is
// gone, its disk is full): what it did not take is lost.
Written write(Stream stream, const QString& lines);

} // namespace StderrSink
