// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/LineBytes.h"

#include <QByteArray>
#include <algorithm>

QString cutToLineBytes(QString line)
{
    // Quick exit for the common case: every character is at most 4 bytes.
    if (line.size() * 4 <= MaxLineBytes)
        return line;
    const auto bytesOf = [&line](qsizetype length) {
        return QStringView(line).first(length).toLocal8Bit().size();
    };
    // The longest start of the line that fits, found by halving: a long line
    // costs a dozen conversions at every tick, not one per character removed.
    // Every character takes at least one byte, so no more than the limit fit.
    qsizetype fits = std::min<qsizetype>(line.size(), MaxLineBytes);
    if (bytesOf(fits) > MaxLineBytes) {
        qsizetype tooLong = fits;
        fits = 0;
        while (tooLong - fits > 1) {
            const qsizetype middle = fits + (tooLong - fits) / 2;
            if (bytesOf(middle) <= MaxLineBytes)
                fits = middle;
            else
                tooLong = middle;
        }
    }
    // Never keep half of a character that needs two UTF-16 units.
    if (fits > 0 && fits < line.size() && line[fits - 1].isHighSurrogate() &&
        line[fits].isLowSurrogate())
        --fits;
    line.truncate(fits);
    return line;
}
