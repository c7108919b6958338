// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a window read of one of its files, so that its Save can tell whether
// the file changed on disk since (another window, a text editor, another
// computer on a shared folder) and never writes over what it did not read.
//
// What counts is what that Save would replace. The message file is written
// whole, so it is its content (a file that is only touched has not changed).
// The settings file is shared by two Saves that each rewrite only their own
// keys in place and keep every other line: the main window's Save writes
// "Interval" and "Multi", the settings dialog's "Host-IP" and "RCON-Port" (and
// removes a plain-text "Password" key). So for each it is the values of those
// keys on disk: the dialog's Save changes nothing that the main window read,
// nor the other way round. A file or a key that is gone since it was read is
// no change: writing it loses nothing (a file moved away so that Save may
// write a new one).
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
