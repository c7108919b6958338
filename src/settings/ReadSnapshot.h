// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a window read of one of its files, so that its Save never writes over
// what changed on disk since. What counts is what that Save would replace: the
// message file's content; of the settings file, only the keys that Save writes
// (the main window's "Interval" and "Multi", the dialog's "Host-IP" and
// "RCON-Port"). A file or key gone since it was read is no change: writing it
// loses nothing.
class ReadSnapshot
{
public:
    enum class Part
    {
        MessageFile,
        RunSettings,   // the main window's keys of the settings file
        LoginSettings, // the settings dialog's keys of the settings file
    };

    ReadSnapshot() = default; // nothing read: every Save may write

    // Taken just before the window reads the part, so that a change between
    // the two reads counts as a change.
    static ReadSnapshot take(Part part);

    bool isTaken() const { return m_taken; }
    // True when writing loses nothing that was not read: the disk holds what
    // was read, or less of it, or nothing was read.
    bool unchangedOnDisk() const;
    // The file it is of, for the user.
    QString fileName() const;

private:
    // One digest for each thing that would be replaced; null where it is missing.
    static QList<QByteArray> digestsOf(Part part);

    Part m_part = Part::MessageFile;
    QList<QByteArray> m_digests;
    bool m_taken = false;
};
