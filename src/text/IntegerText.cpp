// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/IntegerText.h"

#include "text/VbError.h"

namespace {

// Parses in one pass from left to right: blanks, sign, base prefix, then digits, each checked
// through digitValue() and against a limit that depends on base and sign. The throwing variant
// only wraps the optional one.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // Rejects a letter in decimal text: "a" is 10, not below base 10.
    return value < base ? value : -1;
}

} // namespace

std::optional<qint32> integerFromText(QStringView text)
{
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;

    bool negative = false;
    if (pos < size && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    int base = 10;
    if (pos < size && (text[pos] == u'$' || text[pos] == u'x' || text[pos] == u'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < size && text[pos] == u'0' &&
               (text[pos + 1] == u'x' || text[pos + 1] == u'X')) {
        base = 16;
        pos += 2;
    }

    // A sign or prefix with no digits after it, such as "-" or "0x", ends here.
    if (pos == size)
        return std::nullopt;

    // Decimal allows up to 2^31 (for the minimum), hexadecimal the full 32-bit pattern.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; pos < size; ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0)
            return std::nullopt;
        // Cannot overflow: value is at most 0xFFFFFFFF before this step, and sixteen times that
        // plus 15 fits in 64 bits.
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }

    const auto pattern = static_cast<quint32>(value);
    // Negated as unsigned, where wrapping is defined: "-2147483648" keeps the pattern 0x80000000,
    // the minimum, and "-$FFFFFFFF" gives 1.
    const quint32 result = negative ? 0u - pattern : pattern;
    return static_cast<qint32>(result);
}

qint32 integerFromTextOrThrow(const QString& text)
{
    if (const auto value = integerFromText(text))
        return *value;
    throw VbError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
