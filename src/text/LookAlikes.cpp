// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/LookAlikes.h"

#include <algorithm>
#include <array>

namespace {

// Sorted by character; a test walks it. "\xB7" is the middle dot, "\xA3" the
// pound sign: Latin-1 bytes the game shows.
constexpr auto Table = std::to_array<LookAlike>({
    // Latin letters that have no accent to take off.
    {U'\u0110', "D"},  // Đ
    {U'\u0111', "d"},  // đ
    {U'\u0126', "H"},  // Ħ
    {U'\u0127', "h"},  // ħ
    {U'\u0131', "i"},  // ı dotless i
    {U'\u0138', "k"},  // ĸ
    {U'\u0141', "L"},  // Ł
    {U'\u0142', "l"},  // ł
    {U'\u014A', "N"},  // Ŋ
    {U'\u014B', "n"},  // ŋ
    {U'\u0152', "OE"}, // Œ
    {U'\u0153', "oe"}, // œ
    {U'\u0166', "T"},  // Ŧ
    {U'\u0167', "t"},  // ŧ
    {U'\u0180', "b"},  // ƀ
    {U'\u0192', "f"},  // ƒ
    {U'\u01B5', "Z"},  // Ƶ
    {U'\u01B6', "z"},  // ƶ
    {U'\u0237', "j"},  // ȷ
    {U'\u0251', "a"},  // ɑ
    {U'\u0261', "g"},  // ɡ
    // Spacing accents and apostrophes.
    {U'\u02B9', "'"},  // ʹ
    {U'\u02BA', "\""}, // ʺ
    {U'\u02BB', "'"},  // ʻ
    {U'\u02BC', "'"},  // ʼ
    {U'\u02BD', "'"},  // ʽ
    {U'\u02C6', "^"},  // ˆ
    {U'\u02C8', "'"},  // ˈ
    {U'\u02CB', "`"},  // ˋ
    {U'\u02D0', ":"},  // ː
    {U'\u02DC', "~"},  // ˜
    {U'\u02DD', "\""}, // ˝
    // Greek, as commonly written in Latin letters (accented letters lose their
    // accent first).
    {U'\u0391', "A"},
    {U'\u0392', "V"},
    {U'\u0393', "G"},
    {U'\u0394', "D"},
    {U'\u0395', "E"},
    {U'\u0396', "Z"},
    {U'\u0397', "I"},
    {U'\u0398', "Th"},
    {U'\u0399', "I"},
    {U'\u039A', "K"},
    {U'\u039B', "L"},
    {U'\u039C', "M"},
    {U'\u039D', "N"},
    {U'\u039E', "X"},
    {U'\u039F', "O"},
    {U'\u03A0', "P"},
    {U'\u03A1', "R"},
    {U'\u03A3', "S"},
    {U'\u03A4', "T"},
    {U'\u03A5', "Y"},
    {U'\u03A6', "F"},
    {U'\u03A7', "Ch"},
    {U'\u03A8', "Ps"},
    {U'\u03A9', "O"},
    {U'\u03B1', "a"},
    {U'\u03B2', "v"},
    {U'\u03B3', "g"},
    {U'\u03B4', "d"},
    {U'\u03B5', "e"},
    {U'\u03B6', "z"},
    {U'\u03B7', "i"},
    {U'\u03B8', "th"},
    {U'\u03B9', "i"},
    {U'\u03BA', "k"},
    {U'\u03BB', "l"},
    {U'\u03BC', "m"},
    {U'\u03BD', "n"},
    {U'\u03BE', "x"},
    {U'\u03BF', "o"},
    {U'\u03C0', "p"},
    {U'\u03C1', "r"},
    {U'\u03C2', "s"},
    {U'\u03C3', "s"},
    {U'\u03C4', "t"},
    {U'\u03C5', "y"},
    {U'\u03C6', "f"},
    {U'\u03C7', "ch"},
    {U'\u03C8', "ps"},
    {U'\u03C9', "o"},
    // Cyrillic (Russian, Ukrainian, Belarusian, Serbian, Macedonian), in a
    // common simple transliteration; the hard and soft signs are left out.
    {U'\u0401', "Yo"},
    {U'\u0402', "Dj"},
    {U'\u0404', "Ye"},
    {U'\u0405', "Dz"},
    {U'\u0406', "I"},
    {U'\u0407', "Yi"},
    {U'\u0408', "J"},
    {U'\u0409', "Lj"},
    {U'\u040A', "Nj"},
    {U'\u040B', "C"},
    {U'\u040F', "Dz"},
    {U'\u0410', "A"},
    {U'\u0411', "B"},
    {U'\u0412', "V"},
    {U'\u0413', "G"},
    {U'\u0414', "D"},
    {U'\u0415', "E"},
    {U'\u0416', "Zh"},
    {U'\u0417', "Z"},
    {U'\u0418', "I"},
    {U'\u0419', "Y"},
    {U'\u041A', "K"},
    {U'\u041B', "L"},
    {U'\u041C', "M"},
    {U'\u041D', "N"},
    {U'\u041E', "O"},
    {U'\u041F', "P"},
    {U'\u0420', "R"},
    {U'\u0421', "S"},
    {U'\u0422', "T"},
    {U'\u0423', "U"},
    {U'\u0424', "F"},
    {U'\u0425', "Kh"},
    {U'\u0426', "Ts"},
    {U'\u0427', "Ch"},
    {U'\u0428', "Sh"},
    {U'\u0429', "Shch"},
    {U'\u042A', ""},
    {U'\u042B', "Y"},
    {U'\u042C', ""},
    {U'\u042D', "E"},
    {U'\u042E', "Yu"},
    {U'\u042F', "Ya"},
    {U'\u0430', "a"},
    {U'\u0431', "b"},
    {U'\u0432', "v"},
    {U'\u0433', "g"},
    {U'\u0434', "d"},
    {U'\u0435', "e"},
    {U'\u0436', "zh"},
    {U'\u0437', "z"},
    {U'\u0438', "i"},
    {U'\u0439', "y"},
    {U'\u043A', "k"},
    {U'\u043B', "l"},
    {U'\u043C', "m"},
    {U'\u043D', "n"},
    {U'\u043E', "o"},
    {U'\u043F', "p"},
    {U'\u0440', "r"},
    {U'\u0441', "s"},
    {U'\u0442', "t"},
    {U'\u0443', "u"},
    {U'\u0444', "f"},
    {U'\u0445', "kh"},
    {U'\u0446', "ts"},
    {U'\u0447', "ch"},
    {U'\u0448', "sh"},
    {U'\u0449', "shch"},
    {U'\u044A', ""},
    {U'\u044B', "y"},
    {U'\u044C', ""},
    {U'\u044D', "e"},
    {U'\u044E', "yu"},
    {U'\u044F', "ya"},
    {U'\u0451', "yo"},
    {U'\u0452', "dj"},
    {U'\u0454', "ye"},
    {U'\u0455', "dz"},
    {U'\u0456', "i"},
    {U'\u0457', "yi"},
    {U'\u0458', "j"},
    {U'\u0459', "lj"},
    {U'\u045A', "nj"},
    {U'\u045B', "c"},
    {U'\u045F', "dz"},
    {U'\u0490', "G"},
    {U'\u0491', "g"},
    // Capital sharp s.
    {U'\u1E9E', "SS"},
    // Dashes, quotes and other punctuation.
    {U'\u2010', "-"},
    {U'\u2011', "-"},
    {U'\u2012', "-"},
    {U'\u2013', "-"},    // – en dash
    {U'\u2014', "-"},    // — em dash
    {U'\u2015', "-"},    // ―
    {U'\u2016', "|"},    // ‖
    {U'\u2017', "_"},    // ‗
    {U'\u2018', "'"},    // ‘
    {U'\u2019', "'"},    // ’
    {U'\u201A', "'"},    // ‚
    {U'\u201B', "'"},    // ‛
    {U'\u201C', "\""},   // “
    {U'\u201D', "\""},   // ”
    {U'\u201E', "\""},   // „
    {U'\u201F', "\""},   // ‟
    {U'\u2020', "+"},    // †
    {U'\u2021', "+"},    // ‡
    {U'\u2022', "\xB7"}, // • bullet: the middle dot
    {U'\u2023', ">"},    // ‣
    {U'\u2026', "..."},  // …
    {U'\u2027', "\xB7"}, // ‧
    {U'\u2030', "%o"},   // ‰
    {U'\u2032', "'"},    // ′ prime
    {U'\u2033', "\""},   // ″
    {U'\u2035', "`"},    // ‵
    {U'\u2039', "<"},    // ‹
    {U'\u203A', ">"},    // ›
    {U'\u2044', "/"},    // ⁄ fraction slash
    {U'\u204E', "*"},    // ⁎
    // Currency and letter-like signs.
    {U'\u20A4', "\xA3"}, // ₤ lira: the pound sign
    {U'\u20AC', "EUR"},  // €
    {U'\u20B4', "UAH"},  // ₴
    {U'\u20B9', "INR"},  // ₹
    {U'\u20BD', "RUB"},  // ₽
    {U'\u2116', "No"},   // №
    {U'\u2120', "SM"},   // ℠
    {U'\u2122', "TM"},   // ™
    // Arrows and mathematical signs.
    {U'\u2190', "<-"},
    {U'\u2191', "^"},
    {U'\u2192', "->"},
    {U'\u2193', "v"},
    {U'\u2194', "<->"},
    {U'\u21D0', "<="},
    {U'\u21D2', "=>"},
    {U'\u21D4', "<=>"},
    {U'\u2212', "-"},    // − minus
    {U'\u2215', "/"},    // ∕
    {U'\u2216', "\\"},   // ∖
    {U'\u2217', "*"},    // ∗
    {U'\u2219', "\xB7"}, // ∙
    {U'\u2248', "~"},    // ≈
    {U'\u2260', "!="},   // ≠ (its decomposition is "=" with a stroke: the opposite)
    {U'\u2264', "<="},   // ≤
    {U'\u2265', ">="},   // ≥
    // A few symbols common in chat.
    {U'\u2605', "*"},  // ★
    {U'\u2606', "*"},  // ☆
    {U'\u2764', "<3"}, // ❤
});

constexpr bool sortedWithoutDuplicates()
{
    for (std::size_t i = 1; i < Table.size(); ++i) {
        if (Table[i - 1].character >= Table[i].character)
            return false;
    }
    return true;
}
static_assert(sortedWithoutDuplicates(), "the look-alike table must be sorted by character");

} // namespace

const char* lookAlikeOf(char32_t character)
{
    const auto found = std::lower_bound(
        Table.begin(), Table.end(), character,
        [](const LookAlike& entry, char32_t wanted) { return entry.character < wanted; });
    if (found == Table.end() || found->character != character)
        return nullptr;
    return found->shown;
}

std::span<const LookAlike> lookAlikeTable()
{
    return Table;
}
