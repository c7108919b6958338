// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// A pipe nobody reads, already full: the stderr of a program piped into a
// paused `less`, or a log reader that stalled. A child gets writeEnd() as its
// stderr (HeadlessProgram::setStderrDescriptor); its first write then blocks
// until the test reads. POSIX only.
class StalledPipe
{
public:
    StalledPipe(); // isFull() says whether it could be made and filled
    ~StalledPipe();
    StalledPipe(const StalledPipe&) = delete;
    StalledPipe& operator=(const StalledPipe&) = delete;

    bool isFull() const { return m_full; }
    int writeEnd() const { return m_fds[1]; }
    // Once the child has it: then the pipe ends when the child ends.
    void closeWriteEnd();
    // Reads what is in the pipe now, without waiting (the filler comes first).
    QByteArray readAvailable();
    // Reads until every writer has closed its end or timeoutMs have passed,
    // running the event loop meanwhile; true at the end of the pipe.
    bool readToEnd(QByteArray& into, int timeoutMs);
    // Reads, the same way, until what was read holds text; true when it does.
    bool readUntil(QByteArray& into, const QByteArray& text, int timeoutMs);

private:
    int m_fds[2] = {-1, -1};
    bool m_full = false;
};
