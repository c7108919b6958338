#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The text of a profile ("INI") file in memory, read and edited the way the
// Windows profile functions do, so a file written by either side reads the same:
//
// - "[name]" starts a section; "key=value" is a key of the section above it.
//   Section and key names match without regard to case; blanks around them
//   do not count.
// - A value is read with blanks (spaces, tabs) around it removed, then one pair
//   of enclosing single or double quotes removed, then cut to 2047 characters.
//   A key with an empty value reads as the empty text.
// - Lines end with LF or CR LF when read; lines written end with CR LF.
// - A key before any section belongs to no section and is never found.
// - When a key appears more than once in a section (or in repeated sections of
//   the same name), the first one wins: reads return it and writes replace it.
//   This is what the Windows functions do, and it keeps a value read right after
//   a write equal to what was written.
// - Lines that are not section or key lines (comments, blank lines, anything
//   else) and every line a change does not touch are kept byte for byte.
//
// The bytes are text in the local 8-bit encoding.
class ProfileText
{
public:
    static constexpr qsizetype MaxValueLength = 2047;

    explicit ProfileText(const QByteArray& bytes = {});

    // The value of the key, or no value when the key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // Replaces the value of an existing key on its own line, or adds the key at
    // the end of its section, or adds the section at the end of the text.
    // Names are written with the case given. Throws VbError for a name or value
    // that would break the line structure or not read back (a line break, "=" in
    // a key, "]" in a section name, blanks around a name, a key that begins with
    // "[", ";" or "#").
    void setValue(const QString& section, const QString& key, const QString& value);

    // Removes every line of the key in every section of that name, so no older
    // duplicate can come back.
    void removeKey(QStringView section, QStringView key);

    QByteArray toBytes() const;

private:
    struct Line
    {
        QByteArray text; // without its line end
        QByteArray end;  // "\r\n", "\n" or empty for a last line without one
    };

    enum class Kind
    {
        Other,
        Section,
        Key
    };

    struct Parsed
    {
        Kind kind = Kind::Other;
        bool named = false; // false for a "[" line without "]": a section no name matches
        QString name;       // section or key name, blanks removed
        QString rawValue;   // for keys: everything after the first "="
    };

    static Parsed parse(const QByteArray& line);
    static bool isSection(const Parsed& parsed, QStringView section);
    static bool isKey(const Parsed& parsed, QStringView key);
    // Index of the first line of the key in the section, or -1.
    qsizetype findKey(QStringView section, QStringView key) const;
    void ensureLastLineEnded();

    QByteArray m_byteOrderMark; // kept in front of the first line when the file has one
    std::vector<Line> m_lines;
};
