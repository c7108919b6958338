// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a small file that holds a secret, refusing anything that could hang the
// program or leak the secret: only a regular file is read (never a FIFO, device,
// directory or symbolic link), opened without blocking, at most MaxBytes.
//
// Private: the file must also belong to the user the program runs as and give
// group and others no access at all, as ssh does for its keys; anyone else who
// can read it knows the console password, and anyone who can write it chooses
// which password the program sends. On Windows, where files have access lists
// instead of a mode, a Private file is held to the other rules only; keep it in
// a folder of your own profile.
//
// PlacedByServiceManager: the service manager's credential directory, which it
// makes readable for the service alone; there the file may belong to root.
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
