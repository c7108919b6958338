// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

// The practice console's output: one line per event on stdout, flushed at once
// so that a test reading the pipe sees each event as it happens.
class EventLog
{
public:
    EventLog();
    void event(const QByteArray& line);

    // From now on each line starts with the time it was written: milliseconds of
    // the system's monotonic clock, which other processes on the machine share,
    // so a benchmark can set the server's view against its own.
    void setTimestamps(bool on) { m_timestamps = on; }

    // Bytes a client sent, as the game shows them: each byte the character of
    // that code point (Latin-1), written out in UTF-8. Made safe for a terminal:
    // control bytes (C0, DEL and 0x80-0x9F) as \xNN and a backslash as \\, so
    // the text reads back unambiguously.
    static QByteArray shownAsInGame(const QByteArray& bytes);

private:
    bool m_timestamps = false;
};
