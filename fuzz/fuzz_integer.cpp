// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Integer conversion (console port, boolean settings) against a plain model
// written from the rules, not from the code: blanks in front, a sign, "$", "x",
// "X", "0x" or "0X" for hexadecimal, digits and nothing else, 32 bits.

#include "text/IntegerText.h"
#include "text/VbError.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

[[noreturn]] void fail(const QString& text, std::optional<qint32> got,
                       std::optional<qint32> expected)
{
    fprintf(stderr, "'%s': got %s%d, expected %s%d\n", qPrintable(text), got ? "" : "none ",
            got.value_or(0), expected ? "" : "none ", expected.value_or(0));
    abort();
}

std::optional<qint32> model(const QString& text)
{
    std::u16string s = text.toStdU16String();
    size_t i = s.find_first_not_of(u" \t");
    if (i == std::u16string::npos)
        return std::nullopt;
    s.erase(0, i);

    bool negative = false;
    if (!s.empty() && (s[0] == u'-' || s[0] == u'+')) {
        negative = s[0] == u'-';
        s.erase(0, 1);
    }
    bool hex = false;
    for (const std::u16string prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (s.starts_with(prefix)) {
            hex = true;
            s.erase(0, prefix.size());
            break;
        }
    }
    const std::u16string digits = hex ? u"0123456789abcdefABCDEF" : u"0123456789";
    if (s.empty() || s.find_first_not_of(digits) != std::u16string::npos)
        return std::nullopt;

    s.erase(0, std::min(s.find_first_not_of(u'0'), s.size() - 1)); // leading zeros
    if (s.size() > (hex ? 8u : 10u))
        return std::nullopt;
    const long long magnitude = std::stoll(std::string(s.begin(), s.end()), nullptr, hex ? 16 : 10);
    if (hex) {
        const auto pattern = static_cast<unsigned long long>(magnitude);
        if (pattern > 0xFFFFFFFFull)
            return std::nullopt;
        const unsigned long long bits = negative ? (0x100000000ull - pattern) : pattern;
        return static_cast<qint32>(static_cast<quint32>(bits & 0xFFFFFFFFull));
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < -2147483648LL || signedValue > 2147483647LL)
        return std::nullopt;
    return static_cast<qint32>(signedValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Half the inputs as UTF-8 (what a settings file gives), half as raw
    // UTF-16 units (what a text field can hold, lone surrogates included).
    QString text;
    if (size > 0 && data[0] & 1)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    else if (size > 0) {
        std::u16string units((size - 1) / 2, u'\0');
        memcpy(units.data(), data + 1, units.size() * 2);
        text = QString::fromStdU16String(units);
    }

    const std::optional<qint32> got = integerFromText(text);
    const std::optional<qint32> expected = model(text);
    if (got != expected)
        fail(text, got, expected);

    try {
        if (integerFromTextOrThrow(text) != got.value_or(~0))
            fail(text, got, expected);
        if (!got)
            fail(text, got, expected);
    } catch (const VbError&) {
        if (got)
            fail(text, got, expected);
    }
    return 0;
}
