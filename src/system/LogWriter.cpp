// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/LogWriter.h"

#include "system/StderrSink.h"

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
    QString lostNotice;   // the line that will count them, CountMark for the number
};

const QString CountMark = QStringLiteral("{count}");

// Never destroyed: the writer thread may still be blocked in a write while the
// process runs its exit handlers, and a log line may come from a destructor.
Queue& queue()
{
    static Queue* const instance = new Queue;
    return *instance;
}

// Formatted where the first line is lost, in that thread, so its time is when
// the gap began; the writer thread only puts the count in, without touching
// Qt's message pattern, which may be gone while the process exits.
QString lostNoticeTemplate()
{
    static const QMessageLogContext context(nullptr, 0, nullptr, "vaskel.log");
    return qFormatLogMessage(QtWarningMsg, context,
                             QStringLiteral("Log lines lost while standard error took nothing: ") +
                                 CountMark + u'.') +
           u'\n';
}

bool hasRoom(const Queue& q, qsizetype chars)
{
    return q.waiting.isEmpty() || q.waiting.size() + chars <= MaxWaitingChars;
}

// With the queue locked: once there is room again, the count of the lost lines
// goes in, ahead of any later line, so the log says where the gap is. True
// when it went in.
bool noteLostLines(Queue& q)
{
    if (q.lost == 0)
        return false;
    QString notice = q.lostNotice;
    notice.replace(CountMark, QString::number(q.lost));
    if (!hasRoom(q, notice.size()))
        return false;
    q.waiting += notice;
    q.lost = 0;
    return true;
}

void enqueue(const QString& line)
{
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        noteLostLines(q);
        if (q.lost == 0 && hasRoom(q, line.size())) {
            q.waiting += line;
        } else {
            if (q.lost == 0)
                q.lostNotice = lostNoticeTemplate();
            ++q.lost;
        }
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
            // Writing works again: the count need not wait for the next line.
            noteLostLines(q);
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
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(q.mutex);
    for (;;) {
        if (noteLostLines(q))
            q.changed.notify_all();
        if (q.waiting.isEmpty() && !q.writing)
            return true;
        if (q.changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return q.waiting.isEmpty() && !q.writing;
    }
}

} // namespace LogWriter
