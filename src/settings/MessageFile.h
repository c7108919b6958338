// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/MessageEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The message file: the message box's whole text with CR LF line breaks, written
// back in the encoding it was read in (MessageEncoding.h). The texts here break
// lines with "\n", as QPlainTextEdit's setPlainText() and toPlainText() do: a
// file "a\r\nb\r\n" loads as "a\nb\n" and saves back as the same bytes.

// The largest message file that is loaded into the message box.
inline constexpr qint64 MaxMessagesFileSize = qint64{4} * 1024 * 1024;

// What the message box gets from the message file. A file is read whole when
// its text, saved again unedited, gives the same bytes (line ends aside, which
// become CR LF). One that is not (cut at a NUL, bytes that are no character of
// its encoding, more than MaxMessagesFileSize, unreadable) is never replaced
// by saveMessages(): what the box did not show would be lost.
struct MessageFileRead
{
    enum class Status
    {
        Missing, // no message file
        Whole,   // text is all of the file
        Partial, // text is what of the file can be shown; notice says what cannot
        Refused, // nothing can be shown (see notice): not a regular file, too large, unreadable
    };
    Status status = Status::Missing;
    QString text;
    // Partial: "<file> was not read whole: <what was shown and what was not>."
    // Refused: "Cannot read <file>: <reason>"
    QString notice;
};
MessageFileRead readMessageFile();

// The file's text, cut at the first NUL byte, with every CR LF, lone CR and lone
// LF as one "\n"; no value when there is no message file. Throws VbError naming
// the file when it cannot be read, is not a regular file (a FIFO or device is
// neither waited for nor read to its end) or is larger than
// MaxMessagesFileSize; the caller's message box then stays as it was.
std::optional<QString> loadMessages();

// Replaces the message file atomically with the text, every line break written
// as CR LF, in the encoding of the file it replaces (a new file's:
// newMessageFileEncoding(); UTF-8 with a mark when that cannot hold the text).
// Throws VbError naming the file when it cannot be written, and refuses to
// replace a file that readMessageFile() does not read whole.
void saveMessages(const QString& text);

// The sentence the window adds to the notice of a file it did not read whole.
QString saveKeepsTheFileText();

// The conversions between the file's bytes and the message box's text.
QString messagesFromFileBytes(const QByteArray& bytes);
// What of the file's bytes the box's text does not hold, one phrase each;
// empty when the file reads whole.
QStringList messagesNotRead(const QByteArray& bytes);
QByteArray messagesToFileBytes(const QString& text,
                               MessageEncoding encoding = newMessageFileEncoding());
