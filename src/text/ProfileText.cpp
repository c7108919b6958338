// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/ProfileText.h"

#include "text/PieceDecoding.h"
#include "text/VbError.h"

#include <utility>

namespace {

// The constructor compares these marks with the start of the file. The one that matches sets the
// encoding and is stored, so that toBytes can put it back. The three differ in their first bytes
// or as a pair, so at most one can match.
const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LEByteOrderMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BEByteOrderMark = QByteArrayLiteral("\xFE\xFF");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\x1a';
}

// Narrows the view from both ends and copies nothing, so the result is valid only as long as the
// text behind it. Text made of blanks alone comes back empty, because the second loop stops at
// begin.
QStringView withoutBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The order of the steps matters: blanks go before the quotes are looked for, and blanks inside
// the quotes stay. The raw text [ "  hi " ], without the square brackets, gives two spaces, "hi"
// and one space.
QString valueFromRaw(QStringView raw)
{
    if (const qsizetype nul = raw.indexOf(QChar(u'\0')); nul >= 0)
        raw = raw.first(nul);
    QStringView value = withoutBlanks(raw);
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one. Quotes that differ, as in "abc', are left in place.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    // The limit counts UTF-16 units after the quotes are gone. If unit 2046, the last to be kept,
    // is the first half of a surrogate pair, the value is cut to 2046 units instead of 2047.
    if (value.size() > ProfileText::MaxValueLength) {
        qsizetype length = ProfileText::MaxValueLength;
        // Never keep half of a character that needs two UTF-16 units.
        if (value[length - 1].isHighSurrogate())
            --length;
        value = value.first(length);
    }
    return value.toString();
}

void rejectLineBreaks(const QString& text, const QString& what)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw VbError(
            QStringLiteral("The settings file cannot hold a line break in %1.").arg(what));
}

} // namespace

// Cuts the bytes into lines without decoding them. Each line keeps its text and its line end as
// they came, which lets toBytes give back an unchanged file byte for byte.
ProfileText::ProfileText(const QByteArray& bytes)
{
    qsizetype pos = 0;
    // Editors on Windows like to put a byte-order mark in front of a file; the
    // first section would not be found behind it.
    for (const auto& [mark, encoding] : {std::pair{Utf8ByteOrderMark, Encoding::Utf8},
                                         std::pair{Utf16LEByteOrderMark, Encoding::Utf16LE},
                                         std::pair{Utf16BEByteOrderMark, Encoding::Utf16BE}}) {
        if (bytes.startsWith(mark)) {
            m_byteOrderMark = mark;
            m_encoding = encoding;
            pos = mark.size();
            break;
        }
    }
    // This has to wait until the encoding is settled: the same line end is two bytes in the 8-bit
    // encodings and four in UTF-16.
    m_crLf = encode(u"\r\n");

    const bool wide = m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE;
    const qsizetype unit = wide ? 2 : 1;
    qsizetype end = bytes.size();
    // UTF-16 text must have an even number of bytes, or unitAt would read past the end. For the
    // bytes FF FE 41 00 0D, pos is 2 and three bytes remain, so 0D is set aside and end becomes 4.
    if (wide && (end - pos) % 2 != 0) {
        m_strayByte = bytes.last(1);
        --end;
    }
    // Reads one code unit at a byte offset. The casts to uchar keep bytes from 0x80 up from
    // turning negative where char is signed.
    const auto unitAt = [&](qsizetype at) -> char16_t {
        if (!wide)
            return char16_t(uchar(bytes[at]));
        const uchar first = uchar(bytes[at]);
        const uchar second = uchar(bytes[at + 1]);
        return m_encoding == Encoding::Utf16LE ? char16_t(first | second << 8)
                                               : char16_t(first << 8 | second);
    };

    // A line ends at CR LF, at a lone LF or at a lone CR, in any mix.
    qsizetype lineStart = pos;
    while (pos < end) {
        const char16_t c = unitAt(pos);
        if (c != u'\r' && c != u'\n') {
            pos += unit;
            continue;
        }
        qsizetype endLength = unit;
        // The bounds check comes first, so a CR that is the very last unit is taken as a lone CR.
        // CR LF counts as one end; otherwise it would add an empty line.
        if (c == u'\r' && pos + unit < end && unitAt(pos + unit) == u'\n')
            endLength += unit;
        m_lines.push_back({bytes.sliced(lineStart, pos - lineStart), bytes.sliced(pos, endLength)});
        pos += endLength;
        lineStart = pos;
    }
    // Text left after the last line end becomes a line with an empty end. Text that finishes with
    // a line end adds no further line here.
    if (lineStart < end)
        m_lines.push_back({bytes.sliced(lineStart, end - lineStart), {}});
}

QString ProfileText::decode(const QByteArray& bytes) const
{
    switch (m_encoding) {
    // Line by line: only the file's own first bytes are a byte-order mark.
    case Encoding::Local8Bit:
        return decodedPiece(QStringConverter::System, bytes);
    case Encoding::Utf8:
        return utf8Piece(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        break;
    }
    // Unit by unit, so that every line keeps exactly its own characters, broken
    // surrogate pairs and all.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar first = uchar(bytes[2 * i]);
        const uchar second = uchar(bytes[2 * i + 1]);
        text[i] = QChar(m_encoding == Encoding::Utf16LE ? char16_t(first | second << 8)
                                                        : char16_t(first << 8 | second));
    }
    return text;
}

// The counterpart of decode for text that a change writes; it adds no byte-order mark. In UTF-16,
// "=" (0x003D) becomes 3D 00 in little endian and 00 3D in big endian.
QByteArray ProfileText::encode(QStringView text) const
{
    switch (m_encoding) {
    case Encoding::Local8Bit:
        return text.toLocal8Bit();
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        break;
    }
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    const bool littleEndian = m_encoding == Encoding::Utf16LE;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char low = char(c & 0xFF);
        const char high = char(c >> 8);
        bytes[2 * i] = littleEndian ? low : high;
        bytes[2 * i + 1] = littleEndian ? high : low;
    }
    return bytes;
}

// The result is an offset into the stored bytes, not the decoded text, so that setValue can keep
// the bytes before it untouched. A line without "=" gives 0.
qsizetype ProfileText::offsetAfterEquals(const QByteArray& line) const
{
    if (m_encoding == Encoding::Local8Bit || m_encoding == Encoding::Utf8)
        return line.indexOf('=') + 1;
    // A byte search could hit half of another character in UTF-16, so the units are counted
    // instead. For "ab=c" the index is 2 and the offset (2 + 1) * 2 = 6.
    return (decode(line).indexOf(u'=') + 1) * 2;
}

// Sorts a line by its first character that is not a blank, so an indented section or comment is
// still recognised. Nothing is cached: callers parse a line again whenever they need it.
ProfileText::Parsed ProfileText::parse(const QByteArray& line) const
{
    const QString decoded = decode(line);
    const QStringView text = withoutBlanks(decoded);
    Parsed parsed;
    if (text.startsWith(u'[')) {
        parsed.kind = Kind::Section;
        // Anything after the first "]" is ignored: "[ Game ] x" is the section "Game". Without a
        // "]" the line is still a section, so it ends the one above it.
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            parsed.named = true;
            parsed.name = withoutBlanks(text.sliced(1, close - 1)).toString();
        }
        return parsed;
    }
    if (text.startsWith(u';') || text.startsWith(u'#'))
        return parsed;
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return parsed;
    parsed.kind = Kind::Key;
    parsed.named = true;
    parsed.name = withoutBlanks(text.first(equals)).toString();
    // Taken from the undecorated line so trailing blanks reach valueFromRaw.
    parsed.rawValue = decoded.sliced(decoded.indexOf(u'=') + 1);
    return parsed;
}

// The check of named matters for an empty section name: it would otherwise match a "[" line
// without "]", whose name is empty too.
bool ProfileText::isSection(const Parsed& parsed, QStringView section)
{
    return parsed.kind == Kind::Section && parsed.named &&
           parsed.name.compare(section, Qt::CaseInsensitive) == 0;
}

bool ProfileText::isKey(const Parsed& parsed, QStringView key)
{
    return parsed.kind == Kind::Key && parsed.name.compare(key, Qt::CaseInsensitive) == 0;
}

// Keys before the first section are passed over because inSection starts out false. Any section
// line ends the search once the section was entered, even one that repeats the same name.
qsizetype ProfileText::findKey(QStringView section, QStringView key) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed parsed = parse(m_lines[i].text);
        if (parsed.kind == Kind::Section) {
            if (inSection)
                return -1; // only the first section of that name counts
            inSection = isSection(parsed, section);
        } else if (inSection && isKey(parsed, key)) {
            return i;
        }
    }
    return -1;
}

// No value means that the key is missing; a key with nothing after "=" gives an empty string.
std::optional<QString> ProfileText::value(QStringView section, QStringView key) const
{
    const qsizetype index = findKey(section, key);
    if (index < 0)
        return std::nullopt;
    return valueFromRaw(parse(m_lines[index].text).rawValue);
}

// Without this, a section line added at the end would run on from the last line. Empty text needs
// no line end.
void ProfileText::ensureLastLineEnded()
{
    if (!m_lines.empty() && m_lines.back().end.isEmpty())
        m_lines.back().end = m_crLf;
}

void ProfileText::endLoneCarriageReturnsWithCrLf()
{
    // A lone CR ends a line for the Windows functions and for this reader, but
    // not for many other programs, which would see one long line.
    const QByteArray loneCr = encode(u"\r");
    for (Line& line : m_lines) {
        if (line.end == loneCr)
            line.end = m_crLf;
    }
}

void ProfileText::rejectUnencodable(const QString& text, const QString& what) const
{
    // A character the file's encoding has no code for (one outside the ANSI
    // code page, a lone surrogate) would be written as "?" and read back as that.
    if (decode(encode(text)) != text)
        throw VbError(
            QStringLiteral("The settings file cannot hold every character of %1.").arg(what));
}

void ProfileText::setValue(const QString& section, const QString& key, const QString& value)
{
    rejectLineBreaks(section, QStringLiteral("a section name"));
    rejectLineBreaks(key, QStringLiteral("a key name"));
    rejectLineBreaks(value, QStringLiteral("the value of %1").arg(key));
    rejectUnencodable(section, QStringLiteral("a section name"));
    rejectUnencodable(key, QStringLiteral("a key name"));
    rejectUnencodable(value, QStringLiteral("the value of %1").arg(key));
    if (section.contains(u']'))
        throw VbError(QStringLiteral("The section name %1 cannot contain \"]\".").arg(section));
    if (key.contains(u'='))
        throw VbError(QStringLiteral("The key name %1 cannot contain \"=\".").arg(key));
    // The reader drops blanks around names and takes a line that starts like a
    // section or a comment for one, so such a name could never be read back.
    if (withoutBlanks(section).size() != section.size())
        throw VbError(QStringLiteral("The section name \"%1\" cannot begin or end with a blank.")
                          .arg(section));
    if (withoutBlanks(key).size() != key.size())
        throw VbError(
            QStringLiteral("The key name \"%1\" cannot begin or end with a blank.").arg(key));
    if (key.startsWith(u'[') || key.startsWith(u';') || key.startsWith(u'#'))
        throw VbError(
            QStringLiteral("The key name %1 cannot begin with \"[\", \";\" or \"#\".").arg(key));

    endLoneCarriageReturnsWithCrLf();
    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        // Keep the key as the file spells it, blanks and all; only the value changes.
        Line& line = m_lines[existing];
        line.text = line.text.first(offsetAfterEquals(line.text)) + encode(value);
        line.end = m_crLf;
        return;
    }

    const Line keyLine{encode(QString(key + u'=' + value)), m_crLf};
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed parsed = parse(m_lines[i].text);
        if (parsed.kind == Kind::Section) {
            if (insertAt >= 0)
                break; // past the end of the first section of that name
            inSection = isSection(parsed, section);
            if (inSection)
                insertAt = i + 1;
        } else if (inSection && parsed.kind == Kind::Key) {
            // After its last key, so comments and blank lines that lead into
            // the next section stay in front of it.
            insertAt = i + 1;
        }
    }

    if (insertAt < 0) {
        ensureLastLineEnded();
        m_lines.push_back({encode(QString(u'[' + section + u']')), m_crLf});
        m_lines.push_back(keyLine);
        return;
    }
    if (m_lines[insertAt - 1].end.isEmpty())
        m_lines[insertAt - 1].end = m_crLf;
    m_lines.insert(m_lines.begin() + insertAt, keyLine);
}

// Unlike findKey, this goes on through later sections of the same name. Lone CRs are turned into
// CR LF even when no line is removed.
void ProfileText::removeKey(QStringView section, QStringView key)
{
    endLoneCarriageReturnsWithCrLf();
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    bool inSection = false;
    for (Line& line : m_lines) {
        const Parsed parsed = parse(line.text);
        if (parsed.kind == Kind::Section)
            inSection = isSection(parsed, section);
        else if (inSection && isKey(parsed, key))
            continue;
        // Lines are moved out of m_lines one by one, so it must not be read again until kept
        // replaces it below.
        kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
}

// Puts the pieces together in the order the constructor took them apart: mark, lines, odd byte.
QByteArray ProfileText::toBytes() const
{
    QByteArray bytes = m_byteOrderMark;
    for (const Line& line : m_lines)
        bytes += line.text + line.end;
    return bytes + m_strayByte;
}
