// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the window program and its secret-store helper (the program itself, one
// question per process, so the store's libraries never load into the window)
// say to each other. Request on its stdin: fields of a 4-byte big-endian length
// and that many UTF-8 bytes, the key and for a write the secret; never on a
// command line or in the environment, which other processes can read. Answer on
// its stdout: "VBS1", an outcome byte, a length and the UTF-8 secret of a Found.
namespace SecretHelper {

enum class Operation
{
    Read,  // --read-secret: key
    Write, // --write-secret: key, secret
    Remove // --remove-secret: key
};

// The switch that starts the helper for the operation, and the other way round.
QString switchFor(Operation operation);
std::optional<Operation> operationFor(const char* argument);
// How many request fields the operation takes.
qsizetype fieldCount(Operation operation);

enum class Outcome : char
{
    Found = 'F',       // a read found the secret
    NotFound = 'N',    // a read found no entry, and the keyring is unlocked
    Unreachable = 'U', // no store answered, or it refused
    Done = 'D',        // a write or removal took effect
};

struct Answer
{
    Outcome outcome = Outcome::Unreachable;
    QString secret;
};

// Neither side reads more than this: a longer message is not one of these.
inline constexpr qsizetype MaxMessageBytes = qsizetype(1) << 20;

QByteArray encodeRequest(const QStringList& fields);
// The fields when bytes are exactly count well-formed fields, otherwise nullopt.
std::optional<QStringList> decodeRequest(const QByteArray& bytes, qsizetype count);

QByteArray encodeAnswer(const Answer& answer);
// The answer when bytes are exactly one well-formed answer, otherwise nullopt.
std::optional<Answer> decodeAnswer(const QByteArray& bytes);

// Overwrites a copy of a secret before it is freed. Only this copy: one that
// shares its data with another is detached by the write and left as it was.
void wipe(QByteArray& bytes);
void wipe(QString& text);
void wipe(QStringList& texts);

} // namespace SecretHelper
