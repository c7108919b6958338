// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <chrono>

// The log never holds the program up. Every log line is formatted where it is
// made (the message pattern of system/ServiceLog.h) and handed to a thread of
// its own that writes it to stderr (system/StderrSink.h). So a stderr that takes
// nothing (a pipe nobody reads, a paused `less`, a stalled log reader) blocks
// only that thread: the event loop, the broadcast and a stop go on.
//
// While stderr takes nothing, lines wait in memory up to a bound; lines beyond
// it are lost and counted, and as soon as stderr takes lines again the count
// goes into the log itself, where the gap is (stamped with the time of the
// first line lost):
//
//   vaskel.log: warning: Log lines lost while standard error took nothing: 12.
//
// Lines that stderr refuses (a file on a disk that is full) are lost the same
// way and counted in the same words, on a line of their own, as soon as stderr
// takes a line again.
//
// The dry run's report goes to standard output through a writer thread of its
// own (writeOutput): a report nobody reads holds only that thread, and a stop
// still ends the program.
//
// At the end of the program (and before a fatal message ends it) the lines
// still waiting get ExitFlushLimit to go out; a stalled stderr then loses them
// rather than keep the process alive.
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
