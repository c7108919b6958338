// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

// What the game shows in place of a character it cannot show: the characters
// that have no look-alike by Unicode's own decomposition (letters with accents
// get theirs from Qt's decomposition data, see GameCodePage.h), or whose
// decomposition would read wrongly. Each look-alike is printable ASCII or
// Latin-1 (0xA0-0xFF): never a byte from 0x80 to 0x9F.
struct LookAlike
{
    char32_t character;
    const char* shown; // may be empty: the character is left out
};

// The look-alike of a character; nullptr when the table has none.
const char* lookAlikeOf(char32_t character);

// The whole table, sorted by character.
std::span<const LookAlike> lookAlikeTable();
