// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/LogWriter.h"

#include "system/StderrSink.h"
#include "system/StopRequest.h"

#include <QList>
#include <QMessageLogContext>
#include <QString>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

using namespace std::chrono_literals;

namespace {

// What waits for a slow stream: about a hundred lines, far more than a burst of
// the program's own. A stderr that takes nothing for longer costs lines, not memory.
constexpr qsizetype MaxWaitingChars = qsizetype{16} * 1024;

// How often a report line that waits for room looks at the stop request.
constexpr auto StopLookInterval = 50ms;

const QString CountMark = QStringLiteral("{count}");

struct Line
{
    QString text;       // with its line feed
    quint64 counts = 0; // a notice: the lines it counts
};

// One stream and its writer thread.
struct Channel
{
    explicit Channel(StderrSink::Stream s) : stream(s) {}

    const StderrSink::Stream stream;
    std::mutex mutex;
    std::condition_variable changed;
    QList<Line> waiting; // whole lines, oldest first
    qsizetype waitingChars = 0;
    QString waitingNotice; // the notice, stamped when the first waiting line came
    bool writing = false;  // the writer holds lines it has not finished writing
    bool started = false;  // its writer thread runs
    quint64 lost = 0;      // lines dropped since the last one that got in
    QString lostNotice;    // the line that will count them, CountMark for the number
    // The writer's own: lines the stream refused (a full disk), counted once it
    // takes one again.
    quint64 refused = 0;
    QString refusedNotice;
    bool midLine = false; // the stream took part of a line and then refused
};

// Never destroyed: a writer thread may still be blocked in a write while the
// process runs its exit handlers, and a log line may come from a destructor.
Channel& channel(StderrSink::Stream stream)
{
    static Channel* const error = new Channel(StderrSink::Stream::Error);
    static Channel* const output = new Channel(StderrSink::Stream::Output);
    return stream == StderrSink::Stream::Error ? *error : *output;
}

// Formatted where the line comes from, in that thread, so its time is when the
// gap began; a writer thread only puts the count in, without touching Qt's
// message pattern, which may be gone while the process exits. The report on
// standard output is plain text, so its notice is too.
QString lostNoticeTemplate(StderrSink::Stream stream)
{
    if (stream == StderrSink::Stream::Output)
        return QStringLiteral("Lines lost while standard output took nothing: ") + CountMark +
               QStringLiteral(".\n");
    static const QMessageLogContext context(nullptr, 0, nullptr, "vaskel.log");
    return qFormatLogMessage(QtWarningMsg, context,
                             QStringLiteral("Log lines lost while standard error took nothing: ") +
                                 CountMark + u'.') +
           u'\n';
}

QString noticeText(const QString& notice, quint64 count)
{
    QString text = notice;
    text.replace(CountMark, QString::number(count));
    return text;
}

bool hasRoom(const Channel& c, qsizetype chars)
{
    return c.waiting.isEmpty() || c.waitingChars + chars <= MaxWaitingChars;
}

void append(Channel& c, Line line)
{
    if (c.waiting.isEmpty())
        c.waitingNotice = lostNoticeTemplate(c.stream);
    c.waitingChars += line.text.size();
    c.waiting.append(std::move(line));
}

// With the channel locked: once there is room again, the count of the lost
// lines goes in, ahead of any later line, so the log says where the gap is.
// True when it went in.
bool noteLostLines(Channel& c)
{
    if (c.lost == 0)
        return false;
    QString notice = noticeText(c.lostNotice, c.lost);
    if (!hasRoom(c, notice.size()))
        return false;
    append(c, Line{std::move(notice), c.lost});
    c.lost = 0;
    return true;
}

void enqueue(Channel& c, const QString& text)
{
    {
        const std::lock_guard lock(c.mutex);
        noteLostLines(c);
        if (c.lost == 0 && hasRoom(c, text.size())) {
            append(c, Line{text});
        } else {
            if (c.lost == 0)
                c.lostNotice = lostNoticeTemplate(c.stream);
            ++c.lost;
        }
    }
    c.changed.notify_all();
}

// On the writer thread: the count of the lines the stream refused goes out
// first, on a line of its own, as soon as the stream takes anything again.
bool writeRefusedNotice(Channel& c)
{
    if (c.refused == 0)
        return true;
    QString notice = noticeText(c.refusedNotice, c.refused);
    if (c.midLine)
        notice.prepend(u'\n');
    switch (StderrSink::write(c.stream, notice)) {
    case StderrSink::Written::Whole:
        c.refused = 0;
        c.midLine = false;
        return true;
    case StderrSink::Written::Part:
        c.midLine = true;
        break;
    case StderrSink::Written::Nothing:
        break;
    }
    return false;
}

// One line at a time, so that a stream that refuses (its disk full) costs the
// lines it refused and they can be counted.
void writeLine(Channel& c, const Line& line, const QString& stampedNotice)
{
    StderrSink::Written written = StderrSink::Written::Nothing;
    if (writeRefusedNotice(c))
        written = StderrSink::write(c.stream, line.text);
    if (written == StderrSink::Written::Whole)
        return;
    if (c.refused == 0)
        c.refusedNotice = stampedNotice;
    c.refused += line.counts > 0 ? line.counts : 1;
    if (written == StderrSink::Written::Part)
        c.midLine = true;
}

void writeLines(Channel& c)
{
    StderrSink::prepareWriterThread();
    for (;;) {
        QList<Line> lines;
        QString stampedNotice;
        {
            std::unique_lock lock(c.mutex);
            c.changed.wait(lock, [&] { return !c.waiting.isEmpty(); });
            lines.swap(c.waiting);
            stampedNotice.swap(c.waitingNotice);
            c.waitingChars = 0;
            c.writing = true;
        }
        // Room again for a report line that waits for it.
        c.changed.notify_all();
        for (const Line& line : std::as_const(lines))
            writeLine(c, line, stampedNotice);
        {
            const std::lock_guard lock(c.mutex);
            c.writing = false;
            // Writing works again: the count need not wait for the next line.
            noteLostLines(c);
        }
        c.changed.notify_all();
    }
}

// With the channel locked.
bool startWriter(Channel& c)
{
    if (c.started)
        return true;
    try {
        std::thread(writeLines, std::ref(c)).detach();
    } catch (const std::system_error&) {
        return false;
    }
    c.started = true;
    return true;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    enqueue(channel(StderrSink::Stream::Error), qFormatLogMessage(type, context, message) + u'\n');
    // Qt ends the program when this returns.
    if (type == QtFatalMsg)
        LogWriter::flush(LogWriter::ExitFlushLimit);
}

bool flushChannel(Channel& c, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(c.mutex);
    for (;;) {
        if (noteLostLines(c))
            c.changed.notify_all();
        if (!c.started || (c.waiting.isEmpty() && !c.writing))
            return true;
        if (c.changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return c.waiting.isEmpty() && !c.writing;
    }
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
    Channel& error = channel(StderrSink::Stream::Error);
    {
        const std::lock_guard lock(error.mutex);
        if (!startWriter(error))
            return;
    }
    installed = true;
    qInstallMessageHandler(handleMessage);
    std::atexit(flushAtExit);
}

bool writeOutput(const QString& line)
{
    Channel& c = channel(StderrSink::Stream::Output);
    const QString text = line + u'\n';
    {
        std::unique_lock lock(c.mutex);
        if (startWriter(c)) {
            while (!hasRoom(c, text.size())) {
                if (StopRequest::requested())
                    return false;
                c.changed.wait_for(lock, StopLookInterval);
            }
            append(c, Line{text});
            lock.unlock();
            c.changed.notify_all();
            return true;
        }
    }
    // No thread of its own: written here, as a plain program would.
    return StderrSink::write(c.stream, text) == StderrSink::Written::Whole;
}

bool flush(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool error = flushChannel(channel(StderrSink::Stream::Error), deadline);
    const bool output = flushChannel(channel(StderrSink::Stream::Output), deadline);
    return error && output;
}

} // namespace LogWriter
