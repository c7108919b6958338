// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/ServerAnswers.h"

#include <limits>

namespace {

// The answer's lines without blanks around them, the blank ones left out.
QList<QByteArray> filledLines(const QByteArray& answer)
{
    QList<QByteArray> lines;
    // An empty answer splits into one empty piece, which is dropped, so it gives an empty list.
    // Trimming also takes the carriage return of a CRLF line end.
    for (const QByteArray& line : answer.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// What a console says instead of running a command: its own "rcon:" notes, an
// "error: ..." or an "unknown command" or "unknown object" from the engine. A
// name that merely begins with such a word ("Unknown Soldiers") is a name.
bool isErrorText(const QByteArray& line)
{
    const QByteArray lower = line.toLower();
    for (const char* start : {"rcon:", "error:", "unknown command", "unknown object"}) {
        if (lower.startsWith(start))
            return true;
    }
    return false;
}

// Decimal digits with an optional minus sign, within 32 bits.
std::optional<qint64> decimal(const QByteArray& text)
{
    const QByteArray digits = text.startsWith('-') ? text.mid(1) : text;
    // Ten digits are the longest 32-bit value (2147483647), so the parse below cannot overflow;
    // 9999999999 passes here and is refused by the range check.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    // Checked by hand because toLongLong would also take a plus sign or blanks around the number.
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const qint64 value = text.toLongLong();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

// An error text needs no test of its own here: it is not decimal, so it gives nothing.
std::optional<qint64> singleDecimal(const QByteArray& answer)
{
    const QList<QByteArray> lines = filledLines(answer);
    if (lines.size() != 1)
        return std::nullopt;
    return decimal(lines.constFirst());
}

// 0xf7 (the division sign) and 0xff have no capital 0x20 below them. The parameter is unsigned
// because a plain char may be negative from 0x80 up and would then miss the second range.
bool isLowerLetter(unsigned char c)
{
    // ASCII, and the Latin-1 small letters that have a capital one 0x20 below.
    return (c >= 'a' && c <= 'z') || (c >= 0xe0 && c <= 0xfe && c != 0xf7);
}

} // namespace

QByteArray queryCommand(ServerQuery query)
{
    switch (query) {
    case ServerQuery::ServerName:
        return QByteArrayLiteral("sv.serverName");
    case ServerQuery::MapList:
        return QByteArrayLiteral("maplist.list");
    case ServerQuery::CurrentMap:
        return QByteArrayLiteral("maplist.currentMap");
    case ServerQuery::NextMap:
        return QByteArrayLiteral("admin.nextLevel");
    case ServerQuery::PlayerList:
        return QByteArrayLiteral("admin.listPlayers");
    case ServerQuery::MaxPlayers:
        return QByteArrayLiteral("sv.maxPlayers");
    }
    return {};
}

namespace ServerAnswers {

std::optional<QByteArray> serverName(const QByteArray& answer)
{
    const QList<QByteArray> lines = filledLines(answer);
    // The size is tested first, since constFirst needs a list that is not empty.
    if (lines.size() != 1 || isErrorText(lines.constFirst()))
        return std::nullopt;
    return lines.constFirst();
}

// One bad line refuses the whole answer, but an answer without lines is an empty rotation, not a
// failure. In 0: "strike_at_karkand" the colon is at 1 and the quotes at 3 and 21, so the name is
// the 17 bytes from 4.
std::optional<QMap<qint32, QByteArray>> mapList(const QByteArray& answer)
{
    QMap<qint32, QByteArray> maps;
    for (const QByteArray& line : filledLines(answer)) {
        const qsizetype colon = line.indexOf(':');
        const qsizetype open = line.indexOf('"', colon + 1);
        const qsizetype close = open < 0 ? -1 : line.indexOf('"', open + 1);
        // A colon at 0 means no index, at -1 no colon; a missing opening quote also leaves close
        // at -1. Only blanks may stand between the colon and the quote.
        if (colon <= 0 || close < 0 || !line.mid(colon + 1, open - colon - 1).trimmed().isEmpty())
            return std::nullopt;
        const std::optional<qint64> index = decimal(line.left(colon).trimmed());
        const QByteArray name = line.mid(open + 1, close - open - 1);
        // A repeated index refuses the answer, where insert would silently replace the earlier
        // map.
        if (!index || *index < 0 || name.isEmpty() || maps.contains(qint32(*index)))
            return std::nullopt;
        maps.insert(qint32(*index), name);
    }
    return maps;
}

std::optional<qint32> mapIndex(const QByteArray& answer)
{
    if (const std::optional<qint64> value = singleDecimal(answer))
        return qint32(*value);
    return std::nullopt;
}

std::optional<int> playerCount(const QByteArray& answer)
{
    int players = 0;
    for (const QByteArray& line : filledLines(answer)) {
        if (line.startsWith("Id:"))
            ++players;
        else if (!line.startsWith("CD-key hash:"))
            return std::nullopt;
    }
    return players;
}

std::optional<QList<ListedPlayer>> players(const QByteArray& answer)
{
    static const QByteArray Remote = " is remote ip: ";
    QList<ListedPlayer> listed;
    for (const QByteArray& line : filledLines(answer)) {
        if (line.startsWith("CD-key hash:"))
            continue;
        if (!line.startsWith("Id:"))
            return std::nullopt;
        // "Id: <number> - <name>[ is remote ip: <address>]"
        const qsizetype dash = line.indexOf(" - ", 3);
        // The first " - " after the prefix ends the number, so a name with such a dash of its own
        // stays whole. The number is checked but not kept.
        if (dash < 0 || !decimal(line.mid(3, dash - 3).trimmed()))
            return std::nullopt;
        QByteArray rest = line.mid(dash + 3);
        // Searched from the end, so that when a remote player's name holds the same phrase, only
        // the final one is cut off.
        const qsizetype remote = rest.lastIndexOf(Remote);
        ListedPlayer player{rest, remote >= 0};
        if (remote >= 0)
            player.name = rest.left(remote);
        listed.append(player);
    }
    return listed;
}

std::optional<int> count(const QByteArray& answer)
{
    const std::optional<qint64> value = singleDecimal(answer);
    if (!value || *value < 0)
        return std::nullopt;
    return int(*value);
}

QByteArray mapDisplayName(const QByteArray& name)
{
    QByteArray shown = name;
    bool wordStart = true;
    for (char& byte : shown) {
        if (byte == '_')
            byte = ' ';
        const auto code = static_cast<unsigned char>(byte);
        if (wordStart && isLowerLetter(code))
            byte = static_cast<char>(code - 0x20);
        // Tested after an underscore has become a blank, so both start a new word; a hyphen or a
        // digit does not.
        wordStart = byte == ' ';
    }
    return shown;
}

} // namespace ServerAnswers
