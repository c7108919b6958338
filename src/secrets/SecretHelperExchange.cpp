// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/SecretHelperExchange.h"

#include "text/PieceDecoding.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace SecretHelper {

namespace {

// Turns requests and answers into bytes and back, accepting on decoding only what matches the
// format to the last byte. Both directions share one field layout: appendLength() writes the
// prefix that takeField() reads, and utf8Text() turns the field's bytes into text. The decoders
// carry a position from field to field and answer nullopt at the first mismatch. Intermediate
// copies go through wipe(), which needs its argument to be the sole owner of the data.
constexpr std::array<char, 4> AnswerMagic{'V', 'B', 'S', '1'};
constexpr qsizetype LengthBytes = 4;

void appendLength(QByteArray& out, qsizetype length)
{
    // Big-endian whatever the machine: 300 becomes the bytes 00 00 01 2C.
    std::array<char, LengthBytes> bytes{};
    qToBigEndian(quint32(length), bytes.data());
    out.append(bytes.data(), LengthBytes);
}

// Reads a length and that many bytes at pos, moving pos past them.
std::optional<QByteArray> takeField(const QByteArray& bytes, qsizetype& pos)
{
    if (bytes.size() - pos < LengthBytes)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + pos);
    pos += LengthBytes;
    // Compared with what is left after the prefix, so a false length never reaches mid(): 5
    // announced with 3 bytes left is refused.
    if (qsizetype(length) > bytes.size() - pos)
        return std::nullopt;
    QByteArray field = bytes.mid(pos, qsizetype(length));
    pos += qsizetype(length);
    return field;
}

// UTF-8 that is not well-formed is not a text this program wrote. A U+FEFF
// in front is the text's own first character (a password pasted from a file
// saved with a byte-order mark), not a mark to drop.
std::optional<QString> utf8Text(QByteArray& bytes)
{
    QString text = utf8Piece(bytes);
    // toUtf8() yields only well-formed UTF-8, so malformed input cannot come back byte for byte
    // the same.
    const bool wellFormed = text.toUtf8() == bytes;
    wipe(bytes);
    if (!wellFormed) {
        wipe(text);
        return std::nullopt;
    }
    return text;
}

bool isOutcome(char byte)
{
    // decodeAnswer() relies on this before it casts the byte; an outcome not listed here is
    // refused there.
    for (Outcome outcome : {Outcome::Found, Outcome::NotFound, Outcome::Unreachable, Outcome::Done})
        if (byte == char(outcome))
            return true;
    return false;
}

} // namespace

QString switchFor(Operation operation)
{
    switch (operation) {
    case Operation::Read:
        return QStringLiteral("--read-secret");
    case Operation::Write:
        return QStringLiteral("--write-secret");
    case Operation::Remove:
        break;
    }
    return QStringLiteral("--remove-secret");
}

std::optional<Operation> operationFor(const char* argument)
{
    // Compares with switchFor()'s own strings, so the two directions cannot disagree; a new
    // operation must join this list to be recognised.
    for (Operation operation : {Operation::Read, Operation::Write, Operation::Remove})
        if (switchFor(operation) == QLatin1StringView(argument))
            return operation;
    return std::nullopt;
}

qsizetype fieldCount(Operation operation)
{
    return operation == Operation::Write ? 2 : 1;
}

QByteArray encodeRequest(const QStringList& fields)
{
    QByteArray out;
    for (const QString& field : fields) {
        QByteArray bytes = field.toUtf8();
        // The length counts UTF-8 bytes, not characters: "é" is announced as 2.
        appendLength(out, bytes.size());
        out.append(bytes);
        wipe(bytes);
    }
    return out;
}

std::optional<QStringList> decodeRequest(const QByteArray& bytes, qsizetype count)
{
    QStringList fields;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<QByteArray> field = takeField(bytes, pos);
        std::optional<QString> text = field ? utf8Text(*field) : std::nullopt;
        if (!text) {
            wipe(fields);
            return std::nullopt;
        }
        fields << *text;
        wipe(*text);
    }
    // Bytes left over mean the count was wrong: a write's two fields decoded with count 1 end
    // here.
    if (pos != bytes.size()) {
        wipe(fields);
        return std::nullopt;
    }
    return fields;
}

QByteArray encodeAnswer(const Answer& answer)
{
    QByteArray out(AnswerMagic.data(), AnswerMagic.size());
    out.append(char(answer.outcome));
    QByteArray secret = answer.secret.toUtf8();
    appendLength(out, secret.size());
    out.append(secret);
    wipe(secret);
    return out;
}

std::optional<Answer> decodeAnswer(const QByteArray& bytes)
{
    // Four magic bytes and the outcome make 5; with the length that follows, the shortest answer
    // is 9 bytes.
    const qsizetype headerBytes = qsizetype(AnswerMagic.size()) + 1;
    // The size test comes first because memcmp() and at() read within those 5 bytes.
    if (bytes.size() < headerBytes ||
        std::memcmp(bytes.constData(), AnswerMagic.data(), AnswerMagic.size()) != 0 ||
        !isOutcome(bytes.at(headerBytes - 1)))
        return std::nullopt;
    qsizetype pos = headerBytes;
    std::optional<QByteArray> secretBytes = takeField(bytes, pos);
    if (!secretBytes || pos != bytes.size())
        return std::nullopt;
    std::optional<QString> secret = utf8Text(*secretBytes);
    if (!secret)
        return std::nullopt;
    Answer answer{Outcome(bytes.at(headerBytes - 1)), *secret};
    wipe(*secret);
    // Only Found may carry a secret; a Found with an empty one is accepted, since a stored secret
    // can be empty.
    if (answer.outcome != Outcome::Found && !answer.secret.isEmpty())
        return std::nullopt;
    return answer;
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isDetached())
        return; // the data is another copy's too: writing would only detach this one
    // Overwritten before clear(), which lets go of the buffer and would leave the bytes out of
    // reach.
    std::memset(bytes.data(), 0, size_t(bytes.size()));
    bytes.clear();
}

void wipe(QString& text)
{
    if (!text.isDetached())
        return;
    text.fill(QChar(0));
    text.clear();
}

void wipe(QStringList& texts)
{
    for (QString& text : texts)
        wipe(text);
    texts.clear();
}

} // namespace SecretHelper
