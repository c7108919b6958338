// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points StartDir() at a fresh temporary directory for as long as it lives, so
// each test has its own settings and message files; restores StartDir() after.
class TempStartDir
{
public:
    TempStartDir();
    ~TempStartDir();
    TempStartDir(const TempStartDir&) = delete;
    TempStartDir& operator=(const TempStartDir&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previousStartDir;
};

// Small file helpers for the tests that look at bytes on disk.
QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);
// The settings file as given and the message file in UTF-8 with CR LF line
// ends, in the start directory dir.
void writeStartFiles(const QString& dir, const QByteArray& settings, const QString& messages);
// Names of the entries in a directory, to see that no temporary file is left.
QStringList directoryEntries(const QString& path);
