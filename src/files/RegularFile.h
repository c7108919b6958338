// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Reads a file the user may have replaced by anything: only a regular file is
// read, and only up to a limit (the rules of files/BoundedRead.h), with the
// refusal worded for the message and the profile file.
struct RegularFileRead
{
    enum class Status
    {
        Missing, // nothing at the path
        Read,    // bytes holds the whole file
        Refused, // not a regular file, larger than the limit, or a read error: see reason
    };
    Status status = Status::Missing;
    QByteArray bytes;
    QString reason; // for Refused, a sentence for the user
    bool tooLarge = false;
};

RegularFileRead readRegularFile(const QString& path, qint64 maxSize);
