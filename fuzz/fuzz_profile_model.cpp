// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Profile-file reader against a model built from the format's rules. The input
// does not feed the reader raw bytes: it chooses a file line by line (sections,
// keys with padded and quoted values, comments, line ends, encoding), and the
// value every name must read as is worked out from those choices alone, by
// the rules: the first of a repeated section counts and the first key in it;
// a value ends at a NUL, loses the blanks around it, then one pair of enclosing
// quotes, and is cut to 2047 characters. No code of the reader is used for it.

#include "text/ProfileText.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <vector>

namespace {

const char* const Sections[] = {"Login", "Bellcast", "Other"};
const char* const Keys[] = {"Host-IP", "RCON-Port", "Interval", "Multi", "Extra"};
// Blanks as the format counts them: space, tab, vertical tab, form feed, Ctrl-Z.
const char Blanks[] = {' ', '\t', '\v', '\f', '\x1a'};
const char* const LineEnds[] = {"\r\n", "\n", "\r"};
constexpr qsizetype MaxValue = 2047;

struct Entry
{
    int section = -1; // -1: a key line before any section, or a comment line
    int key = -1;     // -1: a section line or a comment line
    QString value;    // what the reader must make of the key's raw value
};

QString randomCase(FuzzedDataProvider& data, const char* name)
{
    QString text = QString::fromLatin1(name);
    for (QChar& c : text)
        c = data.ConsumeBool() ? c.toUpper() : c.toLower();
    return text;
}

QString blanks(FuzzedDataProvider& data)
{
    QString text;
    for (int n = data.ConsumeIntegralInRange(0, 3); n > 0; --n)
        text += QLatin1Char(Blanks[data.ConsumeIntegralInRange<size_t>(0, std::size(Blanks) - 1)]);
    return text;
}

// A value's content: letters, digits, and blanks only inside, never at the ends.
QString content(FuzzedDataProvider& data)
{
    static const char Alphabet[] = "abcXYZ019.:-_/ \t";
    QString text;
    const int length = data.ConsumeBool() ? data.ConsumeIntegralInRange(0, 12)
                                          : data.ConsumeIntegralInRange(2040, 2060);
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(Alphabet[data.ConsumeIntegralInRange<size_t>(0, sizeof Alphabet - 2)]);
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

[[noreturn]] void fail(const QByteArray& file, const char* section, const char* key,
                       const std::optional<QString>& expected, const std::optional<QString>& read)
{
    fprintf(stderr, "model and reader disagree on [%s] %s\nexpected: %s\nread:     %s\nfile: %s\n",
            section, key, expected ? qPrintable(expected->left(80)) : "(missing)",
            read ? qPrintable(read->left(80)) : "(missing)", file.toPercentEncoding().constData());
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    FuzzedDataProvider data(input, size);
    const int encoding = data.ConsumeIntegralInRange(0, 3); // local, UTF-8, UTF-16 LE, UTF-16 BE

    QString text;
    std::vector<Entry> entries;
    int currentSection = -1;
    for (int lines = data.ConsumeIntegralInRange(0, 24); lines > 0; --lines) {
        Entry entry;
        switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0: { // a section line
            currentSection = data.ConsumeIntegralInRange<int>(0, std::size(Sections) - 1);
            entry.section = currentSection;
            text += blanks(data) + u'[' + randomCase(data, Sections[currentSection]) + u']' +
                    blanks(data);
            break;
        }
        case 1: // a comment or an empty line
            text += data.ConsumeBool() ? QStringLiteral("; a=b") : QString();
            break;
        default: { // a key line
            entry.section = currentSection;
            entry.key = data.ConsumeIntegralInRange<int>(0, std::size(Keys) - 1);
            QString inner = content(data);
            QString raw = inner;
            const int quoting = data.ConsumeIntegralInRange(0, 3);
            if (quoting == 1)
                raw = u'"' + inner + u'"';
            else if (quoting == 2)
                raw = u'\'' + inner + u'\'';
            else if (quoting == 3)
                raw = u'"' + inner; // an unmatched quote stays
            raw = blanks(data) + raw + blanks(data);
            const bool nul = data.ConsumeIntegralInRange(0, 5) == 0;
            QString readAs = quoting == 1 || quoting == 2 ? inner : raw.trimmed();
            if (quoting == 0 || quoting == 3) {
                // Blanks of the format, not only spaces, come off the ends.
                qsizetype b = 0, e = raw.size();
                auto isBlank = [](QChar c) {
                    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == QChar(0x1a);
                };
                while (b < e && isBlank(raw[b]))
                    ++b;
                while (e > b && isBlank(raw[e - 1]))
                    --e;
                readAs = raw.mid(b, e - b);
            }
            if (nul) {
                // Everything from the NUL on is not part of the value, quotes included.
                raw = blanks(data) + inner + QChar(u'\0') + QStringLiteral("\"tail\"");
                readAs = inner;
            }
            entry.value = readAs.left(MaxValue);
            text += blanks(data) + randomCase(data, Keys[entry.key]) + blanks(data) + u'=' + raw;
            break;
        }
        }
        entries.push_back(entry);
        text += QLatin1String(LineEnds[data.ConsumeIntegralInRange<size_t>(0, 2)]);
    }

    QByteArray bytes;
    switch (encoding) {
    case 0:
        bytes = text.toLocal8Bit();
        break;
    case 1:
        bytes = "\xEF\xBB\xBF" + text.toUtf8();
        break;
    default: {
        const auto flavour = encoding == 2 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringEncoder encoder(flavour, QStringConverter::Flag::WriteBom);
        bytes = encoder(text);
        break;
    }
    }

    const ProfileText profile(bytes);
    for (int s = 0; s < int(std::size(Sections)); ++s) {
        for (int k = 0; k < int(std::size(Keys)); ++k) {
            // The first line of the section, then the first key line in that run of lines.
            std::optional<QString> expected;
            bool inFirstRun = false;
            bool seenSection = false;
            for (const Entry& entry : entries) {
                if (entry.section >= 0 && entry.key < 0) { // a section line
                    inFirstRun = entry.section == s && !seenSection;
                    seenSection = seenSection || entry.section == s;
                    continue;
                }
                if (inFirstRun && entry.key == k && !expected)
                    expected = entry.value;
            }
            const std::optional<QString> read =
                profile.value(QString::fromLatin1(Sections[s]), QString::fromLatin1(Keys[k]));
            if (read != expected)
                fail(bytes, Sections[s], Keys[k], expected, read);
        }
    }
    return 0;
}
