// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The readers of the server's answers, which take whatever the network hands
// them. Half the inputs are read as they come and checked against what each
// answer's form allows; the other half build an answer the way a server
// writes it (a map list, an index, player lines, a name, an error text) and
// check that it reads back as built.

#include "text/ServerAnswers.h"

#include <QByteArray>
#include <QMap>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>

namespace {

// What an answer should give is worked out by small helpers here, a line splitter, an error-text
// test and a decimal reader, so ServerAnswers is measured against something separate from it. For
// raw bytes, several readers get the same answer and their results are also held against each
// other, such as the listed players against the player count. For built answers, the values are
// kept beside the bytes made from them and compared with what is read. The lowest bit of the
// input's first byte chooses between the two, and a broken check prints the answer and aborts.
[[noreturn]] void fail(const char* what, const QByteArray& answer)
{
    fprintf(stderr, "invariant broken: %s\nanswer (hex): %s\n", what,
            answer.toHex().left(400).constData());
    abort();
}

// The lines of an answer that hold anything, without blanks around them.
QList<QByteArray> filled(const QByteArray& answer)
{
    // Trimming also takes off the carriage return that splitting at line feeds leaves behind, so
    // both line ends give the same lines.
    QList<QByteArray> lines;
    for (const QByteArray& line : answer.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

bool startsWithErrorText(const QByteArray& line)
{
    const QByteArray lower = line.toLower();
    return lower.startsWith("rcon:") || lower.startsWith("error:") ||
           lower.startsWith("unknown command") || lower.startsWith("unknown object");
}

// A whole 32-bit decimal, written the plain way: digits with an optional minus.
std::optional<qint64> modelDecimal(const QByteArray& text)
{
    const QByteArray digits = text.startsWith('-') ? text.mid(1) : text;
    // Ten digits are enough for 2147483647, and ten nines still fit in 64 bits, so the sum below
    // cannot overflow. Longer text is refused even if it is only leading zeros, and a lone minus
    // leaves no digits.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (text.startsWith('-'))
        value = -value;
    // The sign is applied before this test because the range is uneven: -2147483648 passes and
    // 2147483648 does not.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

// Any answer: each reader gives a value of its form or nothing.
void checkAnyAnswer(const QByteArray& answer)
{
    const QList<QByteArray> lines = filled(answer);
    bool anErrorLine = false;
    for (const QByteArray& line : lines)
        anErrorLine = anErrorLine || startsWithErrorText(line);

    if (const auto maps = ServerAnswers::mapList(answer)) {
        // The result is keyed by map index, so two lines with the same index would leave fewer
        // maps than lines. The reader has to refuse such an answer as a whole. An answer without
        // filled lines may give an empty list.
        if (maps->size() != lines.size())
            fail("a map list must have one map per line", answer);
        for (auto it = maps->cbegin(); it != maps->cend(); ++it) {
            if (it.key() < 0 || it.value().isEmpty() || it.value().contains('"') ||
                it.value().contains('\n') || !answer.contains(QByteArray('"' + it.value() + '"')))
                fail("a map of the list is not one quoted name of the answer", answer);
        }
    }
    // Two filled lines give no single value even if both are numbers, while blank lines around one
    // number do no harm.
    const std::optional<qint64> single =
        lines.size() == 1 ? modelDecimal(lines.constFirst()) : std::nullopt;
    const auto index = ServerAnswers::mapIndex(answer);
    if (index.has_value() != single.has_value() || (index && *index != *single))
        fail("a map index is one decimal line", answer);
    const auto count = ServerAnswers::count(answer);
    // A line of -1 is a map index but not a count, so the two readers differ on negative numbers
    // only.
    const bool countDue = single && *single >= 0;
    if (count.has_value() != countDue || (count && *count != *single))
        fail("a count is one decimal line, not negative", answer);
    if (const auto players = ServerAnswers::playerCount(answer)) {
        qsizetype idLines = 0;
        for (const QByteArray& line : lines) {
            if (line.startsWith("Id:"))
                ++idLines;
            else if (!line.startsWith("CD-key hash:"))
                fail("a player list holds only Id: and CD-key hash: lines", answer);
        }
        if (*players != idLines)
            fail("the player count is the number of Id: lines", answer);
    }
    if (const auto listed = ServerAnswers::players(answer)) {
        const auto counted = ServerAnswers::playerCount(answer);
        // Whatever can be listed must also be countable, so a list without a count breaks the
        // check just as a different number does.
        if (!counted || *counted != listed->size())
            fail("the players listed are as many as the players counted", answer);
        for (const ServerAnswers::ListedPlayer& player : *listed) {
            if (!answer.contains(player.name) || player.name.contains('\n'))
                fail("a listed player's name is not a part of one line of the answer", answer);
        }
    }
    const auto name = ServerAnswers::serverName(answer);
    if (name && (lines.size() != 1 || *name != lines.constFirst() || anErrorLine))
        fail("a server name is the one line of a good answer", answer);
    // Together with the check above this fixes the name reader both ways: one line that is no
    // error text must give a name, and nothing else may.
    if (!name && lines.size() == 1 && !anErrorLine)
        fail("a one-line answer that is no error text is the name", answer);
    if (anErrorLine &&
        (ServerAnswers::mapList(answer) || index || count || ServerAnswers::playerCount(answer)))
        fail("an error text was read as an answer", answer);

    // The raw answer serves as the map name here, so the function meets line breaks, NULs and
    // bytes above 0x7f too.
    const QByteArray shown = ServerAnswers::mapDisplayName(answer);
    if (shown.size() != answer.size() || shown.contains('_'))
        fail("a display name keeps every byte but the underscores", answer);
    for (qsizetype i = 0; i < answer.size(); ++i) {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative in the
        // ranges below.
        const auto before = static_cast<unsigned char>(answer[i]);
        const auto after = static_cast<unsigned char>(shown[i]);
        const bool wordStart = i == 0 || answer[i - 1] == '_' || answer[i - 1] == ' ';
        // In Latin-1 the small letters from 0xe0 to 0xfe lie 0x20 above their capitals. 0xf7 is
        // the division sign and 0xff has no capital in the set, so both stay. As an example,
        // "old_town" must become "Old Town": the underscore turns into a blank and the letter
        // after it loses 0x20.
        const bool capitalised =
            wordStart && ((before >= 'a' && before <= 'z') ||
                          (before >= 0xe0 && before <= 0xfe && before != 0xf7));
        const unsigned char expected = before == '_' ? ' ' : capitalised ? before - 0x20 : before;
        if (after != expected)
            fail("a display name capitalises each word's first letter only", answer);
    }
}

// Text without line breaks or double quotes, as the engine prints names.
QByteArray nameFrom(FuzzedDataProvider& data)
{
    QByteArray name = QByteArray::fromStdString(data.ConsumeRandomLengthString(40));
    // A quote would end a quoted map name early, and a line break would split the line that holds
    // the name.
    name.replace('\n', '_').replace('"', '_').replace('\r', '_');
    return name;
}

QByteArray lineEnd(FuzzedDataProvider& data)
{
    return data.ConsumeBool() ? QByteArray("\r\n") : QByteArray("\n");
}

void checkBuiltAnswers(FuzzedDataProvider& data)
{
    // A map list as the engine prints it, blank lines between maps allowed.
    QMap<qint32, QByteArray> maps;
    QByteArray list;
    const int mapCount = data.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < mapCount; ++i) {
        const qint32 index = data.ConsumeIntegralInRange<qint32>(0, 64);
        QByteArray name = nameFrom(data);
        // A repeated index is skipped before anything is written, since insert would replace the
        // earlier name in the map while both lines stood in the list.
        if (name.isEmpty() || maps.contains(index))
            continue;
        maps.insert(index, name);
        list += QByteArray::number(index) + ": \"" + name + "\" gpm_cq " +
                QByteArray::number(data.ConsumeIntegralInRange(16, 64)) + lineEnd(data);
        if (data.ConsumeIntegralInRange(0, 5) == 0)
            list += lineEnd(data);
    }
    if (ServerAnswers::mapList(list) != maps)
        fail("a map list does not read back as written", list);

    // The whole 32-bit range is drawn, so about half the values are negative and must read as an
    // index but give no count.
    const qint32 index = data.ConsumeIntegral<qint32>();
    const QByteArray indexAnswer = QByteArray::number(index) + lineEnd(data);
    if (ServerAnswers::mapIndex(indexAnswer) != index)
        fail("a map index does not read back", indexAnswer);
    if (ServerAnswers::count(indexAnswer) !=
        (index >= 0 ? std::optional<int>(index) : std::nullopt))
        fail("a count does not read back", indexAnswer);

    QByteArray players;
    const int playerCount = data.ConsumeIntegralInRange(0, 64);
    for (int i = 0; i < playerCount; ++i) {
        players += "Id:  " + QByteArray::number(i) + " - " + nameFrom(data) +
                   " is remote ip: 10.0.0." + QByteArray::number(i) + ":1234" + lineEnd(data);
        players += "CD-key hash: " + QByteArray(32, 'a') + lineEnd(data);
    }
    // With no players the answer is empty, and the count must then be 0 and not a missing value.
    if (ServerAnswers::playerCount(players) != playerCount)
        fail("a player list does not count its players", players);

    // Players over the network and bots (no address), each read back by name.
    QList<ServerAnswers::ListedPlayer> built;
    QByteArray listing;
    const int listedCount = data.ConsumeIntegralInRange(0, 16);
    for (int i = 0; i < listedCount; ++i) {
        QByteArray name = nameFrom(data).trimmed();
        // A name holding the address marker would leave open where the name ends, and an empty one
        // gives nothing to read back, so both are replaced by a plain name.
        if (name.isEmpty() || name.contains(" is remote ip: "))
            name = "Player" + QByteArray::number(i);
        const bool remote = data.ConsumeBool();
        built.append({name, remote});
        listing += "Id: " + QByteArray::number(i) + " - " + name +
                   (remote ? " is remote ip: 10.0.0.1:52000" : "") + lineEnd(data);
        // The hash line is left out at random, so a player must be recognised from the Id: line
        // alone.
        if (data.ConsumeBool())
            listing += "CD-key hash: " + QByteArray(32, 'f') + lineEnd(data);
    }
    // Lists are compared in order, and players who share a name must each appear.
    if (ServerAnswers::players(listing) != built)
        fail("a player list does not read back as written", listing);

    const QByteArray name = nameFrom(data).trimmed();
    const QByteArray nameAnswer = name + lineEnd(data);
    // The expected name is missing for an empty line and for a random name that happens to begin
    // like an error text, such as "Error:x".
    const std::optional<QByteArray> expected =
        name.isEmpty() || startsWithErrorText(name) ? std::nullopt : std::optional(name);
    if (ServerAnswers::serverName(nameAnswer) != expected)
        fail("a server name does not read back", nameAnswer);

    // An error text, in any case, with anything after it, is never an answer.
    static const char* const errors[] = {"rcon: ", "error: ", "unknown command ",
                                         "unknown object "};
    QByteArray error = errors[data.ConsumeIntegralInRange<size_t>(0, std::size(errors) - 1)];
    // Each letter is changed on its own, giving mixed forms such as "rCoN: ", while colons and
    // blanks stay as they are.
    for (char& c : error)
        if (data.ConsumeBool())
            c = char(toupper(c));
    error += nameFrom(data) + lineEnd(data);
    if (ServerAnswers::serverName(error) || ServerAnswers::mapList(error) ||
        ServerAnswers::mapIndex(error) || ServerAnswers::count(error) ||
        ServerAnswers::playerCount(error))
        fail("an error text was read as an answer", error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    // Without a first byte there is nothing to choose the route by.
    if (size == 0)
        return 0;
    // The choosing byte is not passed on, so the checks see only what follows it.
    if (input[0] & 1) {
        checkAnyAnswer(QByteArray(reinterpret_cast<const char*>(input) + 1, qsizetype(size - 1)));
    } else {
        FuzzedDataProvider data(input + 1, size - 1);
        checkBuiltAnswers(data);
    }
    return 0;
}
