// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Placeholders of a message line against a plain model written from the rules
// ("{{" and "}}" a brace, a known name in braces in any case a placeholder,
// anything else as typed). The server's answers have a target of their own.

#include "text/LinePlaceholders.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& input)
{
    fprintf(stderr, "%s: %s\n", what, input.toHex().constData());
    abort();
}

// Each placeholder as "<name>", the rest as the rules make it.
QString model(const QString& line)
{
    static const QStringList names{"server",     "map",  "nextmap", "players",
                                   "maxplayers", "time", "date",    "player"};
    QString out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if ((c == u'{' || c == u'}') && i + 1 < line.size() && line.at(i + 1) == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == u'{') {
            const qsizetype close = line.indexOf(u'}', i + 1);
            const QString name = close < 0 ? QString() : line.mid(i + 1, close - i - 1).toLower();
            if (close >= 0 && names.contains(name)) {
                out += u'<' + name + u'>';
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString line = QString::fromUtf8(input);
    const QString filled = filledLine(parseLine(line), [](Placeholder placeholder) -> QString {
        const QString token = placeholderToken(placeholder);
        return u'<' + token.mid(1, token.size() - 2) + u'>';
    });
    if (filled != model(line))
        fail("line", input);
    return 0;
}
