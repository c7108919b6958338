#pragma once

#include <QStringList>

class QPlainTextEdit;

// The message list as the broadcast reads it: the display lines of the message
// box. With word wrap on, a line too long for the box's width is several display
// lines and goes out as several messages. A last display line that is empty is
// not counted, and each line is cut to at most MaxMemoLineBytes local 8-bit bytes.
// A line separator (Shift+Enter) ends a display line where the box shows the
// break; the separator itself is not part of the line.
inline constexpr int MaxMemoLineBytes = 4096;

QStringList memoDisplayLines(const QPlainTextEdit& memo);

// The count and a single line, for a tick that sends one line: neither copies
// the text of the other lines.
qint32 memoDisplayLineCount(const QPlainTextEdit& memo);
QString memoDisplayLine(const QPlainTextEdit& memo, qint64 index); // empty outside the list

// The line at index, or the empty text when index is outside the list.
QString memoLineAt(const QStringList& lines, qint64 index);
