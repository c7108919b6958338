// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/ServiceLog.h"

#include <QList>
#include <QtGlobal>

namespace {

// Chooses and installs the pattern Qt formats log lines with. One answer from stderrIsJournal
// decides both the line's head and whether Qt is forced to stderr; on unix journalStreamNames
// makes the comparison behind it.
const QString LevelWord = QStringLiteral("%{if-warning}warning: %{endif}"
                                         "%{if-critical}error: %{endif}"
                                         "%{if-fatal}fatal: %{endif}");

// The priorities of syslog(3), which the journal reads from the start of a line.
const QString SyslogPriority = QStringLiteral("%{if-debug}<7>%{endif}"
                                              "%{if-info}<6>%{endif}"
                                              "%{if-warning}<4>%{endif}"
                                              "%{if-critical}<3>%{endif}"
                                              "%{if-fatal}<2>%{endif}");

// Qt drops this part for messages of its default category.
const QString CategoryAndText = QStringLiteral("%{if-category}%{category}: %{endif}");

} // namespace

QString serviceLogPattern(bool toJournal)
{
    // A warning in vaskel.run starts "<4>vaskel.run: warning: " in the journal; elsewhere the time
    // replaces "<4>".
    const QString head =
        toJournal ? SyslogPriority : QStringLiteral("%{time yyyy-MM-dd HH:mm:ss.zzz} ");
    return head + CategoryAndText + LevelWord + QStringLiteral("%{message}");
}

bool journalStreamNames(const QByteArray& journalStream, quint64 device, quint64 inode)
{
    const QList<QByteArray> parts = journalStream.split(':');
    // "8:1234" passes; an empty value or "8:12:34" does not.
    if (parts.size() != 2)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const quint64 namedDevice = parts[0].toULongLong(&deviceOk);
    const quint64 namedInode = parts[1].toULongLong(&inodeOk);
    // A failed conversion gives 0, so without the flags "x:y" would match device 0, inode 0.
    return deviceOk && inodeOk && namedDevice == device && namedInode == inode;
}

void installServiceLogFormat()
{
    const bool toJournal = stderrIsJournal();
    // A value already in the environment is kept, even an empty one.
    if (serviceLogForcesStderr(toJournal) && !qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING"))
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
    qSetMessagePattern(serviceLogPattern(toJournal));
}
