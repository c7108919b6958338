// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <chrono>

// The log never holds the program up: each line is formatted where it is made
// and written to stderr by a thread of its own, so a stderr that takes nothing
// blocks only that thread. Lines wait in memory up to a bound; lines beyond it,
// and lines stderr refuses (a file on a full disk), are lost and counted, and
// the count goes into the log where the gap is as soon as stderr takes a line
// again. The dry run's report goes to standard output through a writer thread
// of its own (writeOutput), so a report nobody reads cannot keep a stop from
// ending the program. At the end of the program the waiting lines get
// ExitFlushLimit to go out; a stalled stderr then loses them rather than keep
// the process alive.
namespace LogWriter {

inline constexpr std::chrono::milliseconds ExitFlushLimit{250};

// Takes over Qt's log output for the rest of the process. Without a thread
// (the system refused one), Qt's own output stays in place.
void install();

// Hands one line of the program's report to standard output. Waits while the
// report lines already waiting fill their bound, never past a stop request:
// false when the line was not handed over (a stop came first) or, without a
// thread, not written.
bool writeOutput(const QString& line);

// Waits up to limit for the lines handed over so far to be written; true when
// they were.
bool flush(std::chrono::milliseconds limit);

} // namespace LogWriter
