#include "text/ProfileText.h"

#include "text/VbError.h"

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");
// Editors on Windows like to put one in front of a file saved as UTF-8; the
// first section would not be found behind it.
const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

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

QString valueFromRaw(QStringView raw)
{
    QStringView value = withoutBlanks(raw);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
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

ProfileText::ProfileText(const QByteArray& bytes)
{
    qsizetype pos = 0;
    if (bytes.startsWith(Utf8ByteOrderMark)) {
        m_byteOrderMark = Utf8ByteOrderMark;
        pos = Utf8ByteOrderMark.size();
    }
    while (pos < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', pos);
        if (newline < 0) {
            m_lines.push_back({bytes.sliced(pos), {}});
            break;
        }
        QByteArray text = bytes.sliced(pos, newline - pos);
        if (text.endsWith('\r')) {
            text.chop(1);
            m_lines.push_back({text, CrLf});
        } else {
            m_lines.push_back({text, QByteArrayLiteral("\n")});
        }
        pos = newline + 1;
    }
}

ProfileText::Parsed ProfileText::parse(const QByteArray& line)
{
    const QString decoded = QString::fromLocal8Bit(line);
    const QStringView text = withoutBlanks(decoded);
    Parsed parsed;
    if (text.startsWith(u'[')) {
        parsed.kind = Kind::Section;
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

bool ProfileText::isSection(const Parsed& parsed, QStringView section)
{
    return parsed.kind == Kind::Section && parsed.named &&
           parsed.name.compare(section, Qt::CaseInsensitive) == 0;
}

bool ProfileText::isKey(const Parsed& parsed, QStringView key)
{
    return parsed.kind == Kind::Key && parsed.name.compare(key, Qt::CaseInsensitive) == 0;
}

qsizetype ProfileText::findKey(QStringView section, QStringView key) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed parsed = parse(m_lines[i].text);
        if (parsed.kind == Kind::Section)
            inSection = isSection(parsed, section);
        else if (inSection && isKey(parsed, key))
            return i;
    }
    return -1;
}

std::optional<QString> ProfileText::value(QStringView section, QStringView key) const
{
    const qsizetype index = findKey(section, key);
    if (index < 0)
        return std::nullopt;
    return valueFromRaw(parse(m_lines[index].text).rawValue);
}

void ProfileText::ensureLastLineEnded()
{
    if (!m_lines.empty() && m_lines.back().end.isEmpty())
        m_lines.back().end = CrLf;
}

void ProfileText::setValue(const QString& section, const QString& key, const QString& value)
{
    rejectLineBreaks(section, QStringLiteral("a section name"));
    rejectLineBreaks(key, QStringLiteral("a key name"));
    rejectLineBreaks(value, QStringLiteral("the value of %1").arg(key));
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

    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        // Keep the key as the file spells it, blanks and all; only the value changes.
        Line& line = m_lines[existing];
        line.text = line.text.first(line.text.indexOf('=') + 1) + value.toLocal8Bit();
        line.end = CrLf;
        return;
    }

    const Line keyLine{key.toLocal8Bit() + '=' + value.toLocal8Bit(), CrLf};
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
        m_lines.push_back({'[' + section.toLocal8Bit() + ']', CrLf});
        m_lines.push_back(keyLine);
        return;
    }
    if (m_lines[insertAt - 1].end.isEmpty())
        m_lines[insertAt - 1].end = CrLf;
    m_lines.insert(m_lines.begin() + insertAt, keyLine);
}

void ProfileText::removeKey(QStringView section, QStringView key)
{
    std::vector<Line> kept;
    kept.reserve(m_lines.size());
    bool inSection = false;
    for (Line& line : m_lines) {
        const Parsed parsed = parse(line.text);
        if (parsed.kind == Kind::Section)
            inSection = isSection(parsed, section);
        else if (inSection && isKey(parsed, key))
            continue;
        kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
}

QByteArray ProfileText::toBytes() const
{
    QByteArray bytes = m_byteOrderMark;
    for (const Line& line : m_lines)
        bytes += line.text + line.end;
    return bytes;
}
