// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProcessCounters.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <time.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Returns an empty array if the file cannot be opened, as when a thread or process ends between
// the listing of its directory and the read. The callers then parse nothing and get zeros, so a
// race with an ending thread needs no handling of its own.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    // /proc files report a size of 0: read until the end instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// For "VmRSS:\t  5120 kB" and the key "VmRSS", the part after the colon is trimmed to "5120 kB",
// split at the space and read as 5120; the unit is dropped. A missing key gives 0, the same as a
// real zero.
qint64 statusField(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n')) {
        // Matching from the start of the line keeps "voluntary_ctxt_switches" from finding the
        // "nonvoluntary_ctxt_switches" line, which contains it.
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

bool threadCountersAvailable()
{
#ifdef Q_OS_LINUX
    return QFile::exists(QStringLiteral("/proc/self/task"));
#else
    return false;
#endif
}

QList<ThreadCounters> sampleThreads()
{
    QList<ThreadCounters> threads;
#ifdef Q_OS_LINUX
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = tasks.filePath(tid);
        ThreadCounters counters;
        counters.tid = tid.toLongLong();
        counters.name =
            QString::fromLocal8Bit(readSmallFile(dir + QStringLiteral("/comm")).trimmed());
        // The first field of schedstat is the time on a CPU in nanoseconds, far finer
        // than the clock ticks of stat.
        const QByteArray schedstat = readSmallFile(dir + QStringLiteral("/schedstat"));
        // "2500000 1200 7" gives 2.5 ms; an empty read gives 0.
        counters.cpuMs = schedstat.split(' ').value(0).toDouble() / 1e6;
        const QByteArray status = readSmallFile(dir + QStringLiteral("/status"));
        counters.voluntarySwitches = statusField(status, "voluntary_ctxt_switches");
        counters.involuntarySwitches = statusField(status, "nonvoluntary_ctxt_switches");
        threads.append(counters);
    }
#endif
    return threads;
}

qint64 currentThreadId()
{
#ifdef Q_OS_LINUX
    return static_cast<qint64>(::syscall(SYS_gettid));
#else
    return 0;
#endif
}

double threadCpuMs()
{
#ifdef Q_OS_UNIX
    timespec used{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0)
        return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
#endif
    // Negative because 0 is a possible reading; a caller can test for it and fall back to the wall
    // clock.
    return -1;
}

qint64 residentKib()
{
#ifdef Q_OS_LINUX
    return statusField(readSmallFile(QStringLiteral("/proc/self/status")), "VmRSS");
#else
    return 0;
#endif
}

ProcessSample sampleProcess(qint64 pid)
{
    ProcessSample sample;
#ifdef Q_OS_LINUX
    const QString root = QStringLiteral("/proc/%1").arg(pid);
    const QByteArray status = readSmallFile(root + QStringLiteral("/status"));
    // Without a status file there is no such process: the sample goes back with alive false and
    // all figures zero.
    if (status.isEmpty())
        return sample;
    sample.alive = true;
    sample.residentKib = statusField(status, "VmRSS");
    // If smaps_rollup cannot be read, only the share stays 0; the rest of the sample still counts.
    sample.proportionalKib =
        statusField(readSmallFile(root + QStringLiteral("/smaps_rollup")), "Pss");
    const QDir tasks(root + QStringLiteral("/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray schedstat =
            readSmallFile(tasks.filePath(tid) + QStringLiteral("/schedstat"));
        sample.cpuMs += schedstat.split(' ').value(0).toDouble() / 1e6;
    }
#else
    Q_UNUSED(pid);
#endif
    return sample;
}
