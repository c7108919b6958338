// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/Windows1252.h"

#include <array>

namespace Windows1252 {

namespace {

// The characters of 0x80-0x9F; an undefined byte stands for its own code point.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

// Units below 0x80 and from 0xA0 to 0xFF are their own byte; the rest are searched for in High.
// The euro sign, 0x20AC, sits at index 0 and gives 0x80.
std::optional<char> byteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (std::size_t i = 0; i < High.size(); ++i) {
        if (High[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QString decode(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and miss the table without
        // this cast.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Byte 0x93 takes High[0x13], the opening quote 0x201C.
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

std::optional<QByteArray> encode(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Goes by UTF-16 unit: a character stored as a surrogate pair finds no byte for either
        // half, so the whole text is refused.
        const std::optional<char> byte = byteOf(text[i].unicode());
        if (!byte)
            return std::nullopt;
        bytes[i] = *byte;
    }
    return bytes;
}

} // namespace Windows1252
