// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/ServiceLog.h"

#include <QtGlobal>
#include <sys/stat.h>
#include <unistd.h>

bool stderrIsJournal()
{
    const QByteArray journalStream = qgetenv("JOURNAL_STREAM");
    if (journalStream.isEmpty())
        return false;
    struct stat status = {};
    if (::fstat(STDERR_FILENO, &status) != 0)
        return false;
    return journalStreamNames(journalStream, quint64(status.st_dev), quint64(status.st_ino));
}

bool serviceLogForcesStderr(bool toJournal)
{
    // A Qt built with its own journal writer would otherwise send the lines
    // there with the priority text still in front.
    return toJournal;
}
