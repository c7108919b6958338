// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/Paths.h"

#include <QDir>

namespace {

QString& startDirectory()
{
    static QString directory;
    return directory;
}

bool isUsableDirectory(const QString& path)
{
    return !path.isEmpty() && !QDir(path).isRoot();
}

// Joined with QDir so a start directory that ends in a separator (a root such
// as "/" or "C:\") does not give a doubled one.
QString inStartDir(const QString& fileName)
{
    return QDir::toNativeSeparators(QDir(startDirectory()).filePath(fileName));
}

} // namespace

QString startDirFor(const QString& workingDirectory)
{
    QString dir = workingDirectory;
    if (dir.isEmpty())
        dir = isUsableDirectory(QDir::homePath()) ? QDir::homePath() : QDir::tempPath();
    return QDir::toNativeSeparators(dir);
}

QString StartDir()
{
    return startDirectory();
}

void captureStartDir()
{
    setStartDir(startDirFor(QDir::currentPath()));
}

void setStartDir(const QString& directory)
{
    startDirectory() = directory;
}

QString SettingsPath()
{
    return inStartDir(QStringLiteral("VaskelBellcast.ini"));
}

QString MessagesPath()
{
    return inStartDir(QStringLiteral("VaskelBellcast_Messages.txt"));
}
