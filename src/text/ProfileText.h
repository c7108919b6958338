// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The text of a profile ("INI") file in memory, read and edited the way the
// Windows profile functions do, so a file written by either side reads the same:
// names match without regard to case, the first of a repeated section or key
// wins, a value is cut at a NUL and to 2047 characters, any line end is read,
// and every line a change does not touch is kept byte for byte. The bytes are
// local 8-bit text or, after a byte-order mark, UTF-8 or UTF-16, and a change
// writes in the file's own encoding. tst_profilefile has the rules case by case.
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
    // "[", ";" or "#", a character the file's encoding cannot hold).
    void setValue(const QString& section, const QString& key, const QString& value);

    // Removes every line of the key in every section of that name, so no older
    // duplicate can come back.
    void removeKey(QStringView section, QStringView key);

    QByteArray toBytes() const;

private:
    enum class Encoding
    {
        Local8Bit,
        Utf8,
        Utf16LE,
        Utf16BE
    };

    struct Line
    {
        QByteArray text; // without its line end, in the file's encoding
        QByteArray
            end; // CR LF, LF, CR in the file's encoding, or empty for a last line without one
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

    Parsed parse(const QByteArray& line) const;
    QString decode(const QByteArray& bytes) const;
    QByteArray encode(QStringView text) const;
    void rejectUnencodable(const QString& text, const QString& what) const;
    // The byte offset just past the first "=" of a line.
    qsizetype offsetAfterEquals(const QByteArray& line) const;
    void endLoneCarriageReturnsWithCrLf();
    static bool isSection(const Parsed& parsed, QStringView section);
    static bool isKey(const Parsed& parsed, QStringView key);
    // Index of the first line of the key in the section, or -1.
    qsizetype findKey(QStringView section, QStringView key) const;
    void ensureLastLineEnded();

    Encoding m_encoding = Encoding::Local8Bit;
    QByteArray m_byteOrderMark; // kept in front of the first line when the file has one
    QByteArray m_crLf;          // a line end as written, in the file's encoding
    QByteArray m_strayByte;     // an odd last byte of a UTF-16 file, kept at the very end
    std::vector<Line> m_lines;
};
