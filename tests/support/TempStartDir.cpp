// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempStartDir.h"

#include "settings/Paths.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

// Swaps the global start directory for a temporary one, and reads, writes and lists files for the
// tests. The old value is saved before the new one is set and put back before m_dir is destroyed,
// so instances must end in reverse order. The read and write helpers throw on failure.
TempStartDir::TempStartDir() : m_previousStartDir(StartDir())
{
    setStartDir(QDir::toNativeSeparators(m_dir.path()));
}

TempStartDir::~TempStartDir()
{
    setStartDir(m_previousStartDir);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void writeStartFiles(const QString& dir, const QByteArray& settings, const QString& messages)
{
    writeBytes(dir + QStringLiteral("/VaskelBellcast.ini"), settings);
    // Messages must come with bare line feeds: "a\nb" is written as a, CR, LF, b.
    writeBytes(dir + QStringLiteral("/VaskelBellcast_Messages.txt"),
               messages.toUtf8().replace("\n", "\r\n"));
}

QStringList directoryEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
