// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the message file stores its characters. The Windows program this one
// replaces wrote it in the Windows code page; editors write UTF-8 or UTF-16.
// The file is read in whatever it is and written back in the same, so that a
// copied-over file keeps every byte.
enum class MessageEncoding
{
    Utf8,
    Utf8WithBom,
    Utf16LeWithBom,
    Utf16BeWithBom,
    Windows1252,
    AnsiCodePage, // Windows only: the system's ANSI code page
};

// Whether the system's 8-bit encoding is UTF-8: always on Linux and macOS, on
// Windows when the ANSI code page is set to it (MessageEncoding_unix.cpp,
// MessageEncoding_win.cpp).
bool ansiCodePageIsUtf8();

// A new file's encoding: UTF-8 on Linux and macOS, the ANSI code page on
// Windows (where that is UTF-8, plain UTF-8).
MessageEncoding newMessageFileEncoding();

// The encoding of bytes that are neither marked nor valid UTF-8: on Windows the
// ANSI code page they were most likely written in, elsewhere Windows-1252 (the
// ANSI code page of Western Windows, where such files come from).
MessageEncoding legacyMessageEncoding();

QString encodingName(MessageEncoding encoding);

struct DecodedMessages
{
    QString text; // up to the first NUL character
    MessageEncoding encoding;
    // What of the bytes the text does not hold as they are, one phrase each
    // ("its last byte is half of a UTF-16 character and is not shown"); empty
    // when encoding the text again gives the same bytes. Text read from such
    // bytes must not replace them: they would be lost.
    QStringList unread;
};

// Reads UTF-8 with a byte-order mark, UTF-16 with one (either byte order),
// UTF-8 without one when the bytes are valid UTF-8, and otherwise the legacy
// encoding. Bytes that are ASCII only read the same in all of them: they count
// as a new file's encoding. A NUL character ends the text; so does a last
// byte of UTF-16 that is half a character, which is no character at all.
DecodedMessages decodeMessageBytes(const QByteArray& bytes);

struct EncodedMessages
{
    QByteArray bytes;
    MessageEncoding encoding; // the one asked for, or UTF-8 with a BOM
};

// The text in the encoding asked for, its byte-order mark included; when that
// encoding cannot hold a character of the text, UTF-8 with a byte-order mark
// instead, so no character is ever lost.
EncodedMessages encodeMessageText(const QString& text, MessageEncoding encoding);
