// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/RegularFile.h"

#include "files/BoundedRead.h"

namespace {

RegularFileRead refused(const QString& reason)
{
    RegularFileRead result;
    result.status = RegularFileRead::Status::Refused;
    result.reason = reason;
    return result;
}

// Whole-number division rounds the limit down for the text: 1572864 bytes (1.5 MiB) reads as 1
// MiB, and a limit under 1 MiB as 0.
RegularFileRead tooLarge(qint64 maxSize)
{
    RegularFileRead result = refused(
        QStringLiteral("the file is larger than %1 MiB.").arg(maxSize / (qint64{1024} * 1024)));
    result.tooLarge = true;
    return result;
}

// The system's message as a sentence (Windows' already ends with a full stop).
QString sentence(const QString& message)
{
    return message.endsWith(u'.') ? message : message + u'.';
}

} // namespace

RegularFileRead readRegularFile(const QString& path, qint64 maxSize)
{
    // Only the limit is set, so the defaults hold: a final link is followed, and owner and mode
    // are not checked.
    BoundedRead file = readBounded(path, {.maxBytes = maxSize});
    switch (file.kind) {
    case BoundedRead::Kind::Missing:
        // A default result has status Missing, so an absent file carries no reason and is not a
        // refusal.
        return {};
    case BoundedRead::Kind::Failed:
        return refused(sentence(file.error));
    case BoundedRead::Kind::Regular:
        break;
    default:
        return refused(QStringLiteral("it is not a regular file."));
    }
    // An over-limit read is also of kind Regular but has empty bytes; without this test it would
    // pass for an empty file read in full.
    if (file.tooLarge)
        return tooLarge(maxSize);
    RegularFileRead result;
    result.status = RegularFileRead::Status::Read;
    result.bytes = std::move(file.bytes);
    return result;
}
