// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The game's code page: Battlefield 2 and its Windows clients take chat text as
// single bytes, one byte one character, in the Western Windows code page. Of
// it, the program sends the printable characters that Latin-1 shares with it:
// U+0020-U+007E and U+00A0-U+00FF as their one byte each, including "§"
// (0xA7), the game's formatting byte. Bytes 0x80-0x9F never go out: how the
// clients show them is uncertain.
//
// Every other character goes out as the nearest thing the game shows:
//   - control characters (C0, DEL, C1) and line or paragraph separators: a blank;
//   - a character in the look-alike table (LookAlikes.h): its look-alike;
//   - a character whose compatibility decomposition the game can show (letters
//     with accents, ligatures, full-width forms, other spaces): that, without
//     its combining accents ("ő" -> "o", "ﬁ" -> "fi");
//   - a combining accent that no letter took in, and invisible format
//     characters (zero-width space, joiners, variation selectors): nothing;
//   - anything else (CJK, emoji, other symbols): "?".
namespace GameCodePage {

// What the game shows in place of the character, and whether that is the
// character itself.
QByteArray bytesFor(char32_t character, bool* replaced = nullptr);

struct Encoded
{
    QByteArray bytes;
    qsizetype consumed = 0; // UTF-16 units of the text that the bytes stand for
    bool replaced = false;  // some character went out as a look-alike, or not at all
    bool cut = false;       // characters after `consumed` did not fit
};

// The text's bytes in the game's code page, at most maxBytes of them: the
// text is cut before the first character whose bytes would not fit, never in
// the middle of one. The text is taken as it is; normalize it first.
Encoded encode(QStringView text, qsizetype maxBytes);

// The text as the game shows the bytes: each byte the character of that code point.
QString shown(const QByteArray& bytes);

} // namespace GameCodePage
