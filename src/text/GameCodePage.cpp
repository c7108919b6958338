// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/GameCodePage.h"

#include "text/LookAlikes.h"

#include <algorithm>
#include <optional>

namespace GameCodePage {

namespace {

// The code point at position in text, and moves position past it. A lone
// surrogate is the replacement character.
char32_t nextCharacter(QStringView text, qsizetype& position)
{
    const QChar first = text[position++];
    if (first.isHighSurrogate() && position < text.size() && text[position].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[position++]);
    if (first.isSurrogate())
        return QChar::ReplacementCharacter;
    return first.unicode();
}

bool showsAsItself(char32_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
}

bool isControlOrLineBreak(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The character itself or its look-alike from the table; nothing when neither.
const char* directBytes(char32_t c, char (&single)[2])
{
    if (showsAsItself(c)) {
        single[0] = static_cast<char>(c);
        single[1] = '\0';
        return single;
    }
    return lookAlikeOf(c);
}

// The look-alike by the character's compatibility decomposition, with its
// combining accents left out; nothing when a piece of it cannot be shown, or
// when all that is left of a character that is no space is blanks (the
// spacing accents decompose to a blank and the accent).
std::optional<QByteArray> byDecomposition(char32_t c)
{
    const QString character = QString::fromUcs4(&c, 1);
    const QString decomposed = character.normalized(QString::NormalizationForm_KD);
    if (decomposed == character)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype position = 0; position < decomposed.size();) {
        const char32_t piece = nextCharacter(decomposed, position);
        if (isMark(piece))
            continue;
        char single[2];
        const char* shown = directBytes(piece, single);
        if (!shown)
            return std::nullopt;
        bytes += shown;
    }
    if (bytes.isEmpty() ||
        (bytes.trimmed().isEmpty() && QChar::category(c) != QChar::Separator_Space))
        return std::nullopt;
    return bytes;
}

} // namespace

QByteArray bytesFor(char32_t c, bool* replaced)
{
    if (replaced)
        *replaced = !showsAsItself(c);
    char single[2];
    if (const char* shown = directBytes(c, single))
        return QByteArray(shown);
    if (isControlOrLineBreak(c))
        return QByteArrayLiteral(" ");
    if (std::optional<QByteArray> decomposed = byDecomposition(c))
        return *decomposed;
    if (isMark(c) || QChar::category(c) == QChar::Other_Format)
        return {};
    return QByteArrayLiteral("?");
}

Encoded encode(QStringView text, qsizetype maxBytes)
{
    Encoded encoded;
    encoded.bytes.reserve(std::min(text.size(), maxBytes));
    for (qsizetype position = 0; position < text.size();) {
        const char32_t c = nextCharacter(text, position);
        // Most of every line is itself: one byte, without a byte array of its own.
        if (showsAsItself(c)) {
            if (encoded.bytes.size() + 1 > maxBytes) {
                encoded.cut = true;
                break;
            }
            encoded.bytes += static_cast<char>(c);
            encoded.consumed = position;
            continue;
        }
        bool replaced = false;
        const QByteArray bytes = bytesFor(c, &replaced);
        if (encoded.bytes.size() + bytes.size() > maxBytes) {
            encoded.cut = true;
            break;
        }
        encoded.bytes += bytes;
        encoded.replaced = encoded.replaced || replaced;
        encoded.consumed = position;
    }
    return encoded;
}

QString shown(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace GameCodePage
