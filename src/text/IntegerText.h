// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <optional>

// Converts a text to a signed 32-bit integer the way the settings file and the
// console port expect: leading blanks skipped, an optional sign, decimal digits,
// or hexadecimal digits after "$", "x", "X", "0x" or "0X". Anything after the
// digits (trailing blanks too), an empty text, or a value that does not fit in
// 32 bits gives no value. Hexadecimal values up to FFFFFFFF are taken as their
// 32-bit pattern, so "$FFFFFFFF" is -1.
std::optional<qint32> integerFromText(QStringView text);

// The same, throwing VbError("'<text>' is not a valid integer value") on failure.
qint32 integerFromTextOrThrow(const QString& text);
