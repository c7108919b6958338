// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Profile-file reader and writer: read any bytes, change one key, read again.
// Names and values are decoded with every character kept, a U+FEFF in front
// included, as a user can type them.
// Every other key must read as before, the changed key must read back as the
// value the profile rules make of what was written, and a refused change must
// leave the text as it was.

#include "text/PieceDecoding.h"
#include "text/ProfileText.h"
#include "text/VbError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

namespace {

// The change under test, printed when an invariant breaks.
QString changeSection, changeKey, changeValue;

QByteArray escaped(const QString& text)
{
    return text.toUtf8().toPercentEncoding(" []=;#\"'");
}

[[noreturn]] void fail(const char* what)
{
    fprintf(stderr, "invariant broken: %s\nsection '%s' key '%s' value '%s'\n", what,
            escaped(changeSection).constData(), escaped(changeKey).constData(),
            escaped(changeValue).left(200).constData());
    abort();
}

// Spaces, tabs, vertical tabs, form feeds and Ctrl-Z.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\x1a';
}

QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// What a value written as `written` must read back as: cut at a NUL, blanks
// around it removed, one pair of enclosing quotes removed, at most 2047
// characters and never half a surrogate pair.
QString expectedReadBack(const QString& written)
{
    QString value = trimmedBlanks(written.left(written.indexOf(QChar(u'\0'))));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    if (value.size() > ProfileText::MaxValueLength) {
        qsizetype length = ProfileText::MaxValueLength;
        if (value[length - 1].isHighSurrogate())
            --length;
        value.truncate(length);
    }
    return value;
}

// Names the program uses, some spelled in another case, and names taken from
// the input itself.
const char* const KnownSections[] = {"Login", "Bellcast", "login", "BELLCAST", "Other"};
const char* const KnownKeys[] = {"Host-IP",  "RCON-Port", "Password",
                                 "Interval", "Multi",     "host-ip"};

QString pickName(FuzzedDataProvider& data, const char* const* known, size_t knownCount)
{
    if (data.ConsumeBool())
        return QString::fromLatin1(known[data.ConsumeIntegralInRange<size_t>(0, knownCount - 1)]);
    return utf8Piece(QByteArray::fromStdString(data.ConsumeRandomLengthString(24)));
}

// Section and key names that appear in the text, found the simple way, so the
// check covers the keys the file really has.
void collectNames(const QByteArray& bytes, std::vector<QString>& sections,
                  std::vector<QString>& keys)
{
    QByteArray lines = bytes;
    lines.replace('\r', '\n');
    for (const QByteArray& rawLine : lines.split('\n')) {
        const QString line = trimmedBlanks(decodedPiece(QStringConverter::System, rawLine));
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 0 && sections.size() < 5)
                sections.push_back(trimmedBlanks(line.mid(1, close - 1)));
        } else if (const qsizetype equals = line.indexOf(u'='); equals >= 0 && keys.size() < 5) {
            keys.push_back(trimmedBlanks(line.left(equals)));
        }
    }
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    FuzzedDataProvider data(input, size);
    const QString section = pickName(data, KnownSections, std::size(KnownSections));
    const QString key = pickName(data, KnownKeys, std::size(KnownKeys));
    const QString value =
        utf8Piece(QByteArray::fromStdString(data.ConsumeRandomLengthString(3000)));
    const bool remove = data.ConsumeIntegralInRange<int>(0, 7) == 0;
    const std::string rest = data.ConsumeRemainingBytesAsString();
    changeSection = section;
    changeKey = key;
    changeValue = remove ? QStringLiteral("(removed)") : value;
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    const ProfileText before(bytes);
    if (before.toBytes() != bytes)
        fail("an unchanged text does not write back byte for byte");

    std::vector<QString> sections{section, QStringLiteral("Login"), QStringLiteral("Bellcast")};
    std::vector<QString> keys{key, QStringLiteral("Password"), QStringLiteral("Multi")};
    collectNames(bytes, sections, keys);

    ProfileText changed = before;
    bool refused = false;
    try {
        if (remove)
            changed.removeKey(section, key);
        else
            changed.setValue(section, key, value);
    } catch (const VbError&) {
        refused = true;
    }
    if (refused) {
        if (changed.toBytes() != bytes)
            fail("a refused change altered the text");
        return 0;
    }

    // Read the written bytes anew, as the next handler would.
    const ProfileText after(changed.toBytes());
    const std::optional<QString> readBack = after.value(section, key);
    if (remove) {
        if (readBack)
            fail("a removed key still reads");
    } else if (!readBack || *readBack != expectedReadBack(value)) {
        fail("the written key does not read back");
    }

    for (const QString& s : sections) {
        for (const QString& k : keys) {
            if (sameName(s, section) && sameName(k, key))
                continue;
            if (before.value(s, k) != after.value(s, k))
                fail("a key that was not written changed");
        }
    }
    return 0;
}
