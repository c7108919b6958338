// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The directory the program keeps its two files in: the working directory the
// program was started from, captured once before any window exists, in the
// platform's own separators. Like the working directory it comes from, it is one
// value for the whole process; the file functions of every floor read it here.
QString StartDir();

// Captures the current working directory as the start directory.
void captureStartDir();
// Puts the files in another directory: --headless's --directory, and tests
// (through ScopedStartDir).
void setStartDir(const QString& directory);

// The start directory for a working directory as the system reports it. When
// the system cannot tell (the text is empty, e.g. the directory was deleted),
// the files go to the user's home directory, or to the temporary directory when
// the home directory is unknown or is the file-system root: never into the
// root of a drive, where the files would be shared or not writable at all.
QString startDirFor(const QString& workingDirectory);

QString SettingsPath(); // <StartDir>/VaskelBellcast.ini
QString MessagesPath(); // <StartDir>/VaskelBellcast_Messages.txt
