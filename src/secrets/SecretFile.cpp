// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/SecretFile.h"

#include "files/BoundedRead.h"

namespace SecretFile {

namespace {

// Leaves missing false, which lets a caller tell a file that was refused from one that is not
// there.
ReadResult refused(const QString& error)
{
    return {std::nullopt, error};
}

// Words a Kind::Failed by the step that failed. The Read step leaves the switch for the last line,
// so every path returns a text.
QString failure(const BoundedRead& file)
{
    switch (file.failedStep) {
    case BoundedRead::Step::Open:
        return QStringLiteral("cannot be opened: %1").arg(file.error);
    case BoundedRead::Step::Examine:
        return QStringLiteral("cannot be examined: %1").arg(file.error);
    case BoundedRead::Step::Read:
        break;
    }
    return QStringLiteral("cannot be read: %1").arg(file.error);
}

} // namespace

ReadResult read(const QString& path, Rule rule)
{
    // Never a final link: a link can point anywhere, also at a file of someone
    // else's that this user may read.
    BoundedRead file = readBounded(
        path, {.maxBytes = MaxBytes, .followFinalLink = false, .ownerOnly = rule == Rule::Private});
    // Every kind except Regular returns from inside this switch, so the code after it deals with a
    // regular file that met the rule. A new kind needs its own case here, or it would be treated
    // like Regular.
    switch (file.kind) {
    case BoundedRead::Kind::Missing:
        return {std::nullopt, QStringLiteral("does not exist"), true};
    case BoundedRead::Kind::Failed:
        return refused(failure(file));
    case BoundedRead::Kind::Link:
        return refused(QStringLiteral("is a symbolic link; name the file itself"));
    case BoundedRead::Kind::Shortcut:
        return refused(QStringLiteral("is a link; name the file itself"));
    case BoundedRead::Kind::Directory:
        return refused(QStringLiteral("is a directory, not a regular file"));
    case BoundedRead::Kind::Fifo:
        return refused(QStringLiteral("is a FIFO (named pipe), not a regular file"));
    case BoundedRead::Kind::NamedPipe:
        return refused(QStringLiteral("is a named pipe, not a regular file"));
    case BoundedRead::Kind::Device:
        return refused(QStringLiteral("is a device, not a regular file"));
    case BoundedRead::Kind::Socket:
        return refused(QStringLiteral("is a socket, not a regular file"));
    case BoundedRead::Kind::Other:
        return refused(QStringLiteral("is not a regular file"));
    case BoundedRead::Kind::ForeignOwner:
        return refused(QStringLiteral("belongs to user id %1, not to the user this program runs as "
                                      "(id %2)")
                           .arg(file.owner)
                           .arg(file.user));
    // The mode is shown in octal, padded to four digits as chmod users know it: group-readable
    // permission bits print as 0640.
    case BoundedRead::Kind::OpenToOthers:
        return refused(QStringLiteral("can be read or written by group or others (mode %1); "
                                      "allow its owner alone (chmod 600)")
                           .arg(file.mode, 4, 8, QLatin1Char('0')));
    case BoundedRead::Kind::Regular:
        break;
    }
    // A file over the limit is refused whole, since the first part of a secret would only be a
    // wrong secret. With MaxBytes at 65536 the message says 64 KiB.
    if (file.tooLarge)
        return refused(QStringLiteral("is larger than %1 KiB").arg(MaxBytes / 1024));
    // The optional is set even when the file is empty, so callers must test the optional and not
    // the length to learn whether the read succeeded.
    return {std::move(file.bytes), {}};
}

QByteArray withoutFinalLineEnd(QByteArray bytes)
{
    // The two-byte ending is tested first because it also ends in "\n"; the other order would
    // leave a stray "\r". One ending goes at most: "pw\r\n" gives "pw", but "pw\n\n" gives "pw\n".
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

} // namespace SecretFile
