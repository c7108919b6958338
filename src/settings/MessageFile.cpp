// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/MessageFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "settings/Paths.h"
#include "system/Logging.h"
#include "text/VbError.h"

#include <QFileInfo>

namespace {

// A reason as a clause inside a sentence: without its full stop.
QString reasonWithoutStop(const RegularFileRead& file)
{
    QString reason = file.reason;
    if (reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The file's bytes as the box's text, and what of them the text does not hold.
struct BoxText
{
    QString text;
    MessageEncoding encoding;
    QStringList unread;
};

BoxText boxTextFromFileBytes(const QByteArray& bytes)
{
    DecodedMessages decoded = decodeMessageBytes(bytes);
    const QString& text = decoded.text;
    // The text stays behind as a reference into decoded while its list of phrases is moved out, so
    // decoded has to outlive the loop below.
    BoxText box{QString(), decoded.encoding, std::move(decoded.unread)};
    box.text.reserve(text.size());
    bool frameMarks = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR becomes the line break and swallows an LF right after it; a lone LF is copied by
        // the other branch. So "a\r\nb\rc\nd" gives "a\nb\nc\nd", and "\r\r\n" gives two breaks.
        if (text[i] == u'\r') {
            box.text += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            // The box takes the two characters that mark a frame in its document
            // for line breaks: a Save would write them as CR LF.
            frameMarks = frameMarks || text[i] == QChar(0xFDD0) || text[i] == QChar(0xFDD1);
            box.text += text[i];
        }
    }
    // One phrase is added however many such characters there are. A list that is not empty is what
    // makes readMessageFile() report Partial and saveMessages() refuse.
    if (frameMarks)
        box.unread << QStringLiteral("it holds the character U+FDD0 or U+FDD1, which the message "
                                     "box shows as a line break");
    return box;
}

} // namespace

QString messagesFromFileBytes(const QByteArray& bytes)
{
    return boxTextFromFileBytes(bytes).text;
}

QStringList messagesNotRead(const QByteArray& bytes)
{
    return boxTextFromFileBytes(bytes).unread;
}

QByteArray messagesToFileBytes(const QString& text, MessageEncoding encoding)
{
    QString crlf;
    // Leaves room for the extra CR of each line break: 1600 characters reserve 1700, enough for up
    // to 100 breaks written as "\n". With shorter lines the string just grows.
    crlf.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            crlf += text[i];
            continue;
        }
        crlf += u"\r\n";
        // A CR LF already in the text is one break: without this step its LF would be met again
        // and written as a second CR LF.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    // Encoding comes after the line breaks are set, so that CR and LF are also encoded as
    // characters, two bytes each in UTF-16.
    const EncodedMessages encoded = encodeMessageText(crlf, encoding);
    // The fallback lasts: the next save finds the file in UTF-8 with a byte-order mark and keeps
    // that.
    if (encoded.encoding != encoding)
        qCInfo(lcSettings).noquote()
            << "The message list holds characters that" << encodingName(encoding)
            << "cannot hold: written as" << encodingName(encoded.encoding);
    return encoded.bytes;
}

MessageFileRead readMessageFile()
{
    const QString path = MessagesPath();
    const RegularFileRead file = readRegularFile(path, MaxMessagesFileSize);
    MessageFileRead read;
    switch (file.status) {
    // The defaults of MessageFileRead already say this: status Missing, with no text and no
    // notice.
    case RegularFileRead::Status::Missing:
        return read;
    case RegularFileRead::Status::Refused:
        read.status = MessageFileRead::Status::Refused;
        // The limit is worked out from the constant, so the notice follows a change to it: 4194304
        // / 1048576 gives 4 MiB.
        read.notice =
            QStringLiteral("Cannot read %1: %2")
                .arg(path, file.tooLarge
                               ? QStringLiteral("the file is larger than %1 MiB, more than the "
                                                "message box can hold.")
                                     .arg(MaxMessagesFileSize / (qint64{1024} * 1024))
                               : file.reason);
        return read;
    case RegularFileRead::Status::Read:
        break;
    }
    BoxText box = boxTextFromFileBytes(file.bytes);
    read.text = std::move(box.text);
    // The same list decides in saveMessages(), so what is reported here as Partial is also what a
    // save refuses to replace.
    if (box.unread.isEmpty()) {
        read.status = MessageFileRead::Status::Whole;
    } else {
        read.status = MessageFileRead::Status::Partial;
        read.notice = QStringLiteral("%1 was not read whole: %2.")
                          .arg(path, box.unread.join(QStringLiteral("; ")));
    }
    return read;
}

// A Partial file is returned like a whole one, without its notice; a caller that has to tell the
// user what is not shown needs readMessageFile().
std::optional<QString> loadMessages()
{
    MessageFileRead file = readMessageFile();
    switch (file.status) {
    case MessageFileRead::Status::Missing:
        return std::nullopt;
    case MessageFileRead::Status::Refused:
        throw VbError(file.notice);
    case MessageFileRead::Status::Whole:
    case MessageFileRead::Status::Partial:
        break;
    }
    // The move is spelled out because a member of a local variable, unlike the variable itself, is
    // not moved by a plain return.
    return std::move(file.text);
}

QString saveKeepsTheFileText()
{
    return QStringLiteral("Save will not replace it: to save a new list, move the file away or "
                          "mend it first.");
}

void saveMessages(const QString& text)
{
    const QString path = MessagesPath();
    // Read anew, as the settings file is before it is written: a file replaced
    // since it was loaded counts as it is now.
    MessageEncoding encoding = newMessageFileEncoding();
    // Uses the same size limit as readMessageFile(), so a file too large to show is also too large
    // to replace. A missing file passes both checks below and keeps the encoding set above.
    const RegularFileRead file = readRegularFile(path, MaxMessagesFileSize);
    // A directory in the way is left for the write to report.
    if (file.status == RegularFileRead::Status::Refused && !QFileInfo(path).isDir())
        throw VbError(QStringLiteral("Cannot write %1: it could not be read (%2), and Save does "
                                     "not replace a file it could not show. Move it away or mend "
                                     "it, then Save again.")
                          .arg(path, reasonWithoutStop(file)));
    if (file.status == RegularFileRead::Status::Read) {
        const BoxText current = boxTextFromFileBytes(file.bytes);
        if (!current.unread.isEmpty())
            throw VbError(QStringLiteral("Cannot write %1: it was not read whole (%2), and Save "
                                         "does not replace what it could not show. Move it away "
                                         "or mend it, then Save again.")
                              .arg(path, current.unread.join(QStringLiteral("; "))));
        // For a file that is empty or holds only ASCII this is newMessageFileEncoding() again, as
        // for a new file.
        encoding = current.encoding;
    }
    // Must stay the last step: each refusal above throws before anything is written.
    writeFileAtomically(path, messagesToFileBytes(text, encoding));
}
