// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The length-prefixed messages between the window and its secret-store helper.
// Any bytes: a message that decodes is exactly what encoding its fields gives
// back, so no two byte strings mean the same request or answer. Fields built
// from the input: they decode to themselves, and no cut-short message or one
// with a byte more decodes at all.

#include "secrets/SecretHelperExchange.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& message)
{
    fprintf(stderr, "invariant broken: %s\nmessage (hex): %s\n", what,
            message.toHex().left(400).constData());
    abort();
}

constexpr SecretHelper::Outcome Outcomes[] = {
    SecretHelper::Outcome::Found, SecretHelper::Outcome::NotFound,
    SecretHelper::Outcome::Unreachable, SecretHelper::Outcome::Done};

void checkAnyBytes(const QByteArray& bytes)
{
    for (qsizetype count : {1, 2}) {
        if (const auto fields = SecretHelper::decodeRequest(bytes, count)) {
            if (fields->size() != count || SecretHelper::encodeRequest(*fields) != bytes)
                fail("a decoded request does not encode back to its bytes", bytes);
        }
    }
    if (const auto answer = SecretHelper::decodeAnswer(bytes)) {
        if (SecretHelper::encodeAnswer(*answer) != bytes)
            fail("a decoded answer does not encode back to its bytes", bytes);
        if (answer->outcome != SecretHelper::Outcome::Found && !answer->secret.isEmpty())
            fail("only a found secret carries text", bytes);
    }
}

// Any text a user can type: whole characters, U+FEFF and NUL included.
QString textFrom(FuzzedDataProvider& data)
{
    // Decoded so that a U+FEFF in front stays a character of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArray::fromStdString(data.ConsumeRandomLengthString(200)));
}

void checkBuiltMessages(FuzzedDataProvider& data)
{
    const qsizetype count = data.ConsumeBool() ? 2 : 1;
    QStringList fields;
    for (qsizetype i = 0; i < count; ++i)
        fields << textFrom(data);
    const QByteArray request = SecretHelper::encodeRequest(fields);
    if (SecretHelper::decodeRequest(request, count) != fields)
        fail("a request does not decode to its fields", request);
    if (SecretHelper::decodeRequest(request, 3 - count))
        fail("a request decodes with the wrong number of fields", request);

    const SecretHelper::Outcome outcome =
        Outcomes[data.ConsumeIntegralInRange<size_t>(0, std::size(Outcomes) - 1)];
    const SecretHelper::Answer answer{
        outcome, outcome == SecretHelper::Outcome::Found ? textFrom(data) : QString()};
    const QByteArray encoded = SecretHelper::encodeAnswer(answer);
    const auto decoded = SecretHelper::decodeAnswer(encoded);
    if (!decoded || decoded->outcome != answer.outcome || decoded->secret != answer.secret)
        fail("an answer does not decode to itself", encoded);

    // A pipe closed early or a stray byte after the message: never a message.
    const qsizetype cut = data.ConsumeIntegralInRange<qsizetype>(0, request.size() - 1);
    if (SecretHelper::decodeRequest(request.left(cut), count))
        fail("a cut-short request decodes", request.left(cut));
    const qsizetype answerCut = data.ConsumeIntegralInRange<qsizetype>(0, encoded.size() - 1);
    if (SecretHelper::decodeAnswer(encoded.left(answerCut)))
        fail("a cut-short answer decodes", encoded.left(answerCut));
    const char extra = data.ConsumeIntegral<char>();
    if (SecretHelper::decodeRequest(request + extra, count) ||
        SecretHelper::decodeAnswer(encoded + extra))
        fail("a message with a byte more decodes", request + extra);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0)
        return 0;
    if (input[0] & 1) {
        checkAnyBytes(QByteArray(reinterpret_cast<const char*>(input) + 1, qsizetype(size - 1)));
    } else {
        FuzzedDataProvider data(input + 1, size - 1);
        checkBuiltMessages(data);
    }
    return 0;
}
