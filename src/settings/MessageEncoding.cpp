// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/MessageEncoding.h"

#include "text/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BeBom = QByteArrayLiteral("\xFE\xFF");

// The file's own byte-order mark is taken off before decoding; a second one
// after it is a character of the text (U+FEFF) and must not be dropped too,
// or every Save would change the file again.
constexpr QStringConverter::Flags DecoderFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Decodes with a Qt codec; nothing when the bytes are not valid in it.
std::optional<QString> decodeStrictly(QStringConverter::Encoding codec, const QByteArray& bytes)
{
    QStringDecoder decoder(codec, DecoderFlags);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodeLeniently(QStringConverter::Encoding codec, const QByteArray& bytes)
{
    QStringDecoder decoder(codec, DecoderFlags);
    return decoder.decode(bytes);
}

bool isUtf16(MessageEncoding encoding)
{
    return encoding == MessageEncoding::Utf16LeWithBom ||
           encoding == MessageEncoding::Utf16BeWithBom;
}

// The byte offset of the first NUL character of UTF-16 bytes, -1 when none.
qsizetype firstNulUnit(const QByteArray& bytes, qsizetype from)
{
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            return i;
    }
    return -1;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

QByteArray encodeWith(QStringConverter::Encoding codec, const QString& text)
{
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QByteArray bytesIn(const QString& text, MessageEncoding encoding)
{
    switch (encoding) {
    case MessageEncoding::Utf8:
        return text.toUtf8();
    case MessageEncoding::Utf8WithBom:
        return Utf8Bom + text.toUtf8();
    case MessageEncoding::Utf16LeWithBom:
        return Utf16LeBom + encodeWith(QStringConverter::Utf16LE, text);
    case MessageEncoding::Utf16BeWithBom:
        return Utf16BeBom + encodeWith(QStringConverter::Utf16BE, text);
    case MessageEncoding::Windows1252:
        return Windows1252::encode(text).value_or(QByteArray());
    case MessageEncoding::AnsiCodePage:
        return encodeWith(QStringConverter::System, text);
    }
    return {};
}

QString textOf(const QByteArray& bytes, MessageEncoding encoding)
{
    switch (encoding) {
    case MessageEncoding::Utf8:
        return decodeLeniently(QStringConverter::Utf8, bytes);
    case MessageEncoding::Utf8WithBom:
        return decodeLeniently(QStringConverter::Utf8, bytes.sliced(Utf8Bom.size()));
    case MessageEncoding::Utf16LeWithBom:
        return decodeLeniently(QStringConverter::Utf16LE, bytes.sliced(Utf16LeBom.size()));
    case MessageEncoding::Utf16BeWithBom:
        return decodeLeniently(QStringConverter::Utf16BE, bytes.sliced(Utf16BeBom.size()));
    case MessageEncoding::Windows1252:
        return Windows1252::decode(bytes);
    case MessageEncoding::AnsiCodePage:
        return decodeLeniently(QStringConverter::System, bytes);
    }
    return {};
}

} // namespace

MessageEncoding newMessageFileEncoding()
{
    return ansiCodePageIsUtf8() ? MessageEncoding::Utf8 : MessageEncoding::AnsiCodePage;
}

MessageEncoding legacyMessageEncoding()
{
    return ansiCodePageIsUtf8() ? MessageEncoding::Windows1252 : MessageEncoding::AnsiCodePage;
}

QString encodingName(MessageEncoding encoding)
{
    switch (encoding) {
    case MessageEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case MessageEncoding::Utf8WithBom:
        return QStringLiteral("UTF-8 with a byte-order mark");
    case MessageEncoding::Utf16LeWithBom:
        return QStringLiteral("UTF-16 (little-endian) with a byte-order mark");
    case MessageEncoding::Utf16BeWithBom:
        return QStringLiteral("UTF-16 (big-endian) with a byte-order mark");
    case MessageEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case MessageEncoding::AnsiCodePage:
        return QStringLiteral("the ANSI code page");
    }
    return {};
}

DecodedMessages decodeMessageBytes(const QByteArray& bytes)
{
    MessageEncoding encoding = legacyMessageEncoding();
    qsizetype bomSize = 0;
    for (const auto& [marked, bom] : {std::pair{MessageEncoding::Utf8WithBom, Utf8Bom},
                                      std::pair{MessageEncoding::Utf16LeWithBom, Utf16LeBom},
                                      std::pair{MessageEncoding::Utf16BeWithBom, Utf16BeBom}}) {
        if (bytes.startsWith(bom)) {
            encoding = marked;
            bomSize = bom.size();
            break;
        }
    }
    const bool utf16 = isUtf16(encoding);
    // A NUL character ends the text: in UTF-16 two NUL bytes at a character's place.
    const qsizetype nul = utf16 ? firstNulUnit(bytes, bomSize) : bytes.indexOf('\0');
    QByteArray text = nul < 0 ? bytes : bytes.first(nul);
    DecodedMessages result;
    const bool strayByte = utf16 && (text.size() - bomSize) % 2 != 0;
    if (strayByte)
        text.chop(1);

    if (bomSize == 0) {
        if (isAscii(text))
            encoding = newMessageFileEncoding();
        else if (decodeStrictly(QStringConverter::Utf8, text))
            encoding = MessageEncoding::Utf8;
    }
    result.encoding = encoding;
    result.text = textOf(text, encoding);

    // Bytes that are not valid in the encoding read as U+FFFD (or the code
    // page's stand-in): writing the text back would not give them again.
    if (bytesIn(result.text, encoding) != text)
        result.unread << QStringLiteral("some of its bytes are not valid %1 and are shown as %2")
                             .arg(encodingName(encoding), QChar(QChar::ReplacementCharacter));
    if (strayByte)
        result.unread << QStringLiteral(
            "its last byte is half of a UTF-16 character and is not shown");
    if (nul >= 0)
        result.unread << QStringLiteral("a NUL character after its first %1 bytes ends the "
                                        "text: what comes before it is shown, the %2 bytes from "
                                        "it on are not")
                             .arg(nul)
                             .arg(bytes.size() - nul);
    return result;
}

EncodedMessages encodeMessageText(const QString& text, MessageEncoding encoding)
{
    const QByteArray bytes = bytesIn(text, encoding);
    // An encoding that cannot hold a character replaces it (or, for
    // Windows-1252, gives nothing): what reads back differs from the text.
    if (textOf(bytes, encoding) == text)
        return {bytes, encoding};
    return {bytesIn(text, MessageEncoding::Utf8WithBom), MessageEncoding::Utf8WithBom};
}
