// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The game's code page: Battlefield 2 and its clients take chat text as single
// bytes in the Western Windows code page. The characters Latin-1 shares with it
// (U+0020-U+007E, U+00A0-U+00FF, "§" the game's formatting byte) go out as their
// byte; 0x80-0x9F never do, as the clients' showing of them is uncertain. Any
// other character goes out as the nearest thing the game shows: a blank for a
// control character, its look-alike (LookAlikes.h), its decomposition without
// accents, nothing for an invisible one, "?" for the rest.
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
