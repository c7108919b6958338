// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The one place the program's log lines (standard error) and the dry run's
// report (standard output) leave the process, as UTF-8 (Windows: a console
// window gets wide characters, so each shows as itself in any code page; a file
// or pipe UTF-8 lines ending in CR LF). Only the writer threads of
// system/LogWriter.h call these, as a write may block for as long as the stream
// does.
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
