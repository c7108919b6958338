// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/LineBytes.h"

#include <QStringList>

class QPlainTextEdit;

// The message list as the broadcast reads it: the display lines of the message
// box (see MessageLayout.h for the rules). A line separator (Shift+Enter) ends
// a display line where the box shows the break; the separator itself is not
// part of the line.
inline constexpr int MaxMemoLineBytes = MaxLineBytes;

QStringList memoDisplayLines(const QPlainTextEdit& memo);

// The count and a single line, for a tick that sends one line: neither copies
// the text of the other lines.
qint32 memoDisplayLineCount(const QPlainTextEdit& memo);
QString memoDisplayLine(const QPlainTextEdit& memo, qint64 index); // empty outside the list

// The line at index, or the empty text when index is outside the list.
QString memoLineAt(const QStringList& lines, qint64 index);
