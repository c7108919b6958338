// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The look of the program's log lines on stderr, one per message:
//   vaskel.console: warning: 127.0.0.1:6711 refused the connection
// To the systemd journal, which stamps its lines itself, each line starts with
// its syslog priority ("<4>"), so `journalctl -p warning` finds the failures;
// anywhere else with the local date and time. QT_MESSAGE_PATTERN still wins.
void installServiceLogFormat();

// The message pattern for either place.
QString serviceLogPattern(bool toJournal);

// Whether stderr is the journal: the service manager sets JOURNAL_STREAM to
// "<device>:<inode>" of the stream it connected, and a child that inherited the
// variable but not the stream must not take it for the journal.
bool stderrIsJournal();

// Whether Qt must be told to write its log lines to stderr (QT_FORCE_STDERR_LOGGING).
bool serviceLogForcesStderr(bool toJournal);
bool journalStreamNames(const QByteArray& journalStream, quint64 device, quint64 inode);
