// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/MessageFile.h"

#include "io/AtomicFile.h"
#include "io/Logging.h"
#include "io/RegularFile.h"
#include "settings/Paths.h"
#include "text/VbError.h"

namespace {

[[noreturn]] void throwCannotRead(const QString& path, const QString& reason)
{
    throw VbError(QStringLiteral("Cannot read %1: %2").arg(path, reason));
}

[[noreturn]] void throwTooLarge(const QString& path)
{
    throwCannotRead(path, QStringLiteral("the file is larger than %1 MiB, more than the message "
                                         "box can hold.")
                              .arg(MaxMessagesFileSize / (qint64{1024} * 1024)));
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString messagesFromFileBytes(const QByteArray& bytes)
{
    const QString text = decodeMessageBytes(bytes).text;
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            lines += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

QByteArray messagesToFileBytes(const QString& text, MessageEncoding encoding)
{
    QString crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            crlf += text[i];
            continue;
        }
        crlf += u"\r\n";
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    const EncodedMessages encoded = encodeMessageText(crlf, encoding);
    if (encoded.encoding != encoding)
        qCInfo(lcSettings).noquote()
            << "The message list holds characters that" << encodingName(encoding)
            << "cannot hold: written as" << encodingName(encoded.encoding);
    return encoded.bytes;
}

MessageEncoding messageFileEncoding()
{
    const RegularFileRead file = readRegularFile(MessagesPath(), MaxMessagesFileSize);
    if (file.status != RegularFileRead::Status::Read)
        return newMessageFileEncoding();
    return decodeMessageBytes(file.bytes).encoding;
}

std::optional<QString> loadMessages()
{
    const QString path = MessagesPath();
    const RegularFileRead file = readRegularFile(path, MaxMessagesFileSize);
    switch (file.status) {
    case RegularFileRead::Status::Missing:
        return std::nullopt;
    case RegularFileRead::Status::Refused:
        if (file.tooLarge)
            throwTooLarge(path);
        throwCannotRead(path, file.reason);
    case RegularFileRead::Status::Read:
        break;
    }
    return messagesFromFileBytes(file.bytes);
}

void saveMessages(const QString& text)
{
    writeFileAtomically(MessagesPath(), messagesToFileBytes(text, messageFileEncoding()));
}
