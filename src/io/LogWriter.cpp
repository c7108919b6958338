// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "io/LogWriter.h"

#include "io/StderrSink.h"

#include <QMessageLogContext>
#include <QString>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What waits for a slow stderr: about a hundred lines, far more than a burst of
// the program's own. A stderr that takes nothing for longer costs lines, not memory.
constexpr qsizetype MaxWaitingChars = qsizetype{16} * 1024;

struct Queue
{
    std::mutex mutex;
    std::condition_variable changed;
    QString waiting;      // whole lines, each with its line feed
    bool writing = false; // the writer holds lines it has not finished writing
    quint64 lost = 0;     // lines dropped since the last one that got in
};

// Never destroyed: the writer thread may still be blocked in a write while the
// process runs its exit handlers, and a log line may come from a destructor.
Queue& queue()
{
    static Queue* const instance = new Queue;
    return *instance;
}

QString lostNotice(quint64 count)
{
    static const QMessageLogContext context(nullptr, 0, nullptr, "vaskel.log");
    const QString text =
        count == 1 ? QStringLiteral("1 log line was lost: standard error took nothing in time.")
                   : QStringLiteral("%1 log lines were lost: standard error took nothing in time.")
                         .arg(count);
    return qFormatLogMessage(QtWarningMsg, context, text) + u'\n';
}

bool hasRoom(const Queue& q, qsizetype chars)
{
    return q.waiting.isEmpty() || q.waiting.size() + chars <= MaxWaitingChars;
}

// Called with the queue locked: the count of lost lines goes in first, once
// there is room for it, so the log says where the gap is.
void noteLostLines(Queue& q)
{
    if (q.lost == 0)
        return;
    const QString notice = lostNotice(q.lost);
    if (!hasRoom(q, notice.size()))
        return;
    q.waiting += notice;
    q.lost = 0;
}

void enqueue(const QString& line)
{
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        noteLostLines(q);
        if (q.lost == 0 && hasRoom(q, line.size()))
            q.waiting += line;
        else
            ++q.lost;
    }
    q.changed.notify_all();
}

void writeLines()
{
    StderrSink::prepareWriterThread();
    Queue& q = queue();
    for (;;) {
        QString lines;
        {
            std::unique_lock lock(q.mutex);
            q.changed.wait(lock, [&] { return !q.waiting.isEmpty(); });
            lines.swap(q.waiting);
            q.writing = true;
        }
        // Lines that stderr refuses (closed, its reader gone) are gone; there is
        // nowhere else to say so.
        StderrSink::write(lines);
        {
            const std::lock_guard lock(q.mutex);
            q.writing = false;
        }
        q.changed.notify_all();
    }
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    enqueue(qFormatLogMessage(type, context, message) + u'\n');
    // Qt ends the program when this returns.
    if (type == QtFatalMsg)
        LogWriter::flush(LogWriter::ExitFlushLimit);
}

void flushAtExit()
{
    LogWriter::flush(LogWriter::ExitFlushLimit);
}

} // namespace

namespace LogWriter {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    try {
        std::thread(writeLines).detach();
    } catch (const std::system_error&) {
        return;
    }
    installed = true;
    qInstallMessageHandler(handleMessage);
    std::atexit(flushAtExit);
}

bool flush(std::chrono::milliseconds limit)
{
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    noteLostLines(q);
    q.changed.notify_all();
    return q.changed.wait_for(lock, limit, [&] { return q.waiting.isEmpty() && !q.writing; });
}

} // namespace LogWriter
