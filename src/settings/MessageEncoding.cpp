// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/MessageEncoding.h"

#include "text/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray Utf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray Utf16BeBom = QByteArrayLiteral("\xFE\xFF");

bool ansiCodePageIsUtf8()
{
#ifdef Q_OS_WIN
    return GetACP() == CP_UTF8;
#else
    return true; // the system's 8-bit encoding is UTF-8 on every Unix
#endif
}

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

QString upToNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.first(nul);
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
    for (const MessageEncoding marked :
         {MessageEncoding::Utf8WithBom, MessageEncoding::Utf16LeWithBom,
          MessageEncoding::Utf16BeWithBom}) {
        const QByteArray bom = marked == MessageEncoding::Utf8WithBom      ? Utf8Bom
                               : marked == MessageEncoding::Utf16LeWithBom ? Utf16LeBom
                                                                           : Utf16BeBom;
        if (bytes.startsWith(bom))
            return {upToNul(textOf(bytes, marked)), marked};
    }
    // In an 8-bit encoding a NUL byte is a NUL character: the text ends there.
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.first(nul);
    if (isAscii(text))
        return {QString::fromLatin1(text), newMessageFileEncoding()};
    if (std::optional<QString> utf8 = decodeStrictly(QStringConverter::Utf8, text))
        return {*utf8, MessageEncoding::Utf8};
    const MessageEncoding legacy = legacyMessageEncoding();
    return {textOf(text, legacy), legacy};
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
