// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/ServerValue.h"

// Builds the result one UTF-16 unit at a time, each giving exactly one unit, so the length never
// changes and surrogate halves, which match no test, pass through as they came.
QString sayableServerValue(const QString& value)
{
    QString sayable;
    sayable.reserve(value.size());
    for (const QChar c : value) {
        const char16_t code = c.unicode();
        if (code == u'"')
            sayable += u'\'';
        else if (code == u'\\')
            sayable += u'/';
        else if (code == u';')
            sayable += u',';
        else if (code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029)
            sayable += u' ';
        else
            sayable += c;
    }
    return sayable;
}
