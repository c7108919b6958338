// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

// What the system counts for each thread of this process: time on a CPU and
// the times it went to sleep (a wake-up follows each) or was pre-empted. Read
// from /proc on Linux; elsewhere the list is empty and the figures are not
// measured.
struct ThreadCounters
{
    qint64 tid = 0;
    QString name;
    double cpuMs = 0;
    qint64 voluntarySwitches = 0;
    qint64 involuntarySwitches = 0;
};

QList<ThreadCounters> sampleThreads();
bool threadCountersAvailable();
// This thread's id as the system names it in the list above.
qint64 currentThreadId();
// CPU time this thread has used, in milliseconds: unlike the wall clock it
// leaves out the time other processes had the CPU. Negative where unknown.
double threadCpuMs();
// Resident memory of this process, in KiB (0 where unknown).
qint64 residentKib();

// What another process of this user costs: CPU time of all its threads (from
// their schedstat, in nanoseconds, summed; threads that ended are not counted),
// resident memory (VmRSS) and its proportional share (Pss: each shared page
// split among the processes that map it). Linux only; zeros elsewhere.
struct ProcessSample
{
    bool alive = false;
    double cpuMs = 0;
    qint64 residentKib = 0;
    qint64 proportionalKib = 0;
};

ProcessSample sampleProcess(qint64 pid);
