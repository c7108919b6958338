// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a small file that holds a secret, refusing anything that could hang the
// program or leak the secret: only a regular file, opened without blocking, at
// most MaxBytes. Private: it also belongs to the program's user and gives group
// and others no access, as ssh asks of its keys (on Windows the other rules
// only). PlacedByServiceManager: the service manager's credential directory,
// readable for the service alone, where the file may belong to root.
namespace SecretFile {

inline constexpr qint64 MaxBytes = qint64{64} * 1024;

enum class Rule
{
    Private,
    PlacedByServiceManager
};

struct ReadResult
{
    std::optional<QByteArray> bytes;
    QString error;        // why the file was refused, without its name; empty when read
    bool missing = false; // no file of that name at all
};

ReadResult read(const QString& path, Rule rule);

// One line end at the end of the file ("\n" or "\r\n") is how editors and
// `echo` end a file, not part of the secret; anything before it is kept.
QByteArray withoutFinalLineEnd(QByteArray bytes);

} // namespace SecretFile
