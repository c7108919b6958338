// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchConsole.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <stdexcept>

#ifndef VB_PRACTICE_CONSOLE
#error "VB_PRACTICE_CONSOLE must name the practice-console executable"
#endif

namespace {
// Runs the practice console as a child process and reads back what it wrote. The constructor sends
// the child's standard output to a file in a temporary directory and waits for its first line,
// which carries the port. Later queries read that file from the start on each call, so they hold
// no state between them and may see more lines each time.
const QByteArray ListeningPrefix = "listening 127.0.0.1:";
}

BenchConsole::BenchConsole(const QStringList& extraArgs)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a directory for the practice console's output");
    m_outputPath = m_dir.filePath(QStringLiteral("events.txt"));
    m_process.setStandardOutputFile(m_outputPath);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VB_PRACTICE_CONSOLE),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--password"), password(),
                                QStringLiteral("--timestamps")} +
                        extraArgs);
    if (!m_process.waitForStarted(10000))
        throw std::runtime_error("the practice console did not start");

    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        const QByteArray text = output();
        if (text.startsWith(ListeningPrefix) && text.contains('\n')) {
            m_port = static_cast<quint16>(
                text.mid(ListeningPrefix.size(), text.indexOf('\n') - ListeningPrefix.size())
                    .toUInt());
            return;
        }
        QThread::msleep(5);
    }
    // The destructor does not run when a constructor throws, so the process is stopped here.
    m_process.kill();
    m_process.waitForFinished(5000);
    throw std::runtime_error("the practice console did not report its port");
}

BenchConsole::~BenchConsole()
{
    m_process.terminate();
    // A process that ignores the polite request for five seconds is killed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray BenchConsole::output() const
{
    QFile file(m_outputPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<BenchConsole::Event> BenchConsole::events() const
{
    QList<Event> events;
    const QList<QByteArray> lines = output().split('\n');
    // The first line is the "listening" line; a last piece without a line feed is unfinished.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            continue;
        // Splitting at the first blank alone keeps the blanks of the text: "1234.5 say Hi all"
        // becomes 1234.5 and "say Hi all".
        events.append({line.left(blank).toDouble(), QString::fromLocal8Bit(line.mid(blank + 1))});
    }
    return events;
}

QList<BenchConsole::Event> BenchConsole::says() const
{
    QList<Event> says;
    for (const Event& event : events()) {
        // The four characters tested here are the ones mid(4) drops, so "say Hi" is returned as
        // "Hi".
        if (event.text.startsWith(QLatin1String("say ")))
            says.append({event.atMs, event.text.mid(4)});
    }
    return says;
}
