// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/SecretHelperMain.h"

#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "system/Logging.h"

#include <QCoreApplication>
#include <QFile>

using SecretHelper::Answer;
using SecretHelper::Operation;
using SecretHelper::Outcome;

namespace {

// Exit statuses with nothing written to stdout.
constexpr int BadRequest = 2;
constexpr int AnswerNotWritten = 3;

Outcome outcomeOf(SecretStore::Status status)
{
    switch (status) {
    case SecretStore::Status::Found:
        return Outcome::Found;
    case SecretStore::Status::NotFound:
        return Outcome::NotFound;
    case SecretStore::Status::Unreachable:
        break;
    }
    return Outcome::Unreachable;
}

Answer ask(SecretStore& store, Operation operation, const QStringList& fields)
{
    const QString& key = fields.at(0);
    switch (operation) {
    case Operation::Read: {
        SecretStore::ReadResult result = store.read(key);
        Answer answer{outcomeOf(result.status), result.secret};
        SecretHelper::wipe(result.secret);
        return answer;
    }
    case Operation::Write:
        return {store.write(key, fields.at(1)) ? Outcome::Done : Outcome::Unreachable, {}};
    case Operation::Remove:
        break;
    }
    return {store.remove(key) ? Outcome::Done : Outcome::Unreachable, {}};
}

} // namespace

std::optional<SecretHelper::Operation> secretHelperOperation(int argc, char** argv)
{
    if (argc != 2)
        return std::nullopt;
    return SecretHelper::operationFor(argv[1]);
}

int runSecretHelper(int& argc, char** argv, Operation operation)
{
    // QtKeychain answers through the event loop.
    const QCoreApplication app(argc, argv);

    // Unbuffered, on the descriptors: no stdio buffer keeps a copy of the secret.
    QFile in;
    if (!in.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return BadRequest;
    QByteArray request = in.read(SecretHelper::MaxMessageBytes + 1);
    std::optional<QStringList> fields =
        SecretHelper::decodeRequest(request, SecretHelper::fieldCount(operation));
    SecretHelper::wipe(request);
    if (!fields) {
        qCWarning(lcSettings, "the secret-store helper was given no request it understands");
        return BadRequest;
    }

    // Asked as the window asked the store in its own process before: also without
    // a session bus in the environment, where the store may still be found.
    Answer answer = ask(passwordStore(), operation, *fields);
    SecretHelper::wipe(*fields);

    QByteArray reply = SecretHelper::encodeAnswer(answer);
    SecretHelper::wipe(answer.secret);
    QFile out;
    const bool written =
        out.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle) &&
        out.write(reply) == reply.size();
    SecretHelper::wipe(reply);
    return written ? 0 : AnswerNotWritten;
}
