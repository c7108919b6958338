// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// The real program started with --headless as a service manager starts it: no
// display, no session bus, no platform named, in a directory of its own. Its
// log (stderr) is collected line by line.
class HeadlessProgram
{
public:
    explicit HeadlessProgram(QString program);
    ~HeadlessProgram(); // kills the program if it still runs
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    bool start(const QString& directory, const QStringList& extraArgs = {});
    // A variable of the program's environment, set before start (as a service
    // manager sets NOTIFY_SOCKET or WATCHDOG_USEC).
    void setEnvironmentVariable(const QString& name, const QString& value);
    // The program's stderr is this descriptor (say a pipe nobody reads) instead
    // of the pipe the log is collected from; logLines() then stays empty.
    // POSIX only, before start.
    void setStderrDescriptor(int fd) { m_stderrFd = fd; }
    // The same for its standard output; outputLines() then stays empty.
    void setStdoutDescriptor(int fd) { m_stdoutFd = fd; }
    // What a service manager sends: SIGTERM, SIGINT (Ctrl-C), SIGHUP (reload).
    // POSIX only; elsewhere they do nothing.
    void terminate() { signal(Signal::Terminate); }
    void interrupt() { signal(Signal::Interrupt); }
    void hangUp() { signal(Signal::HangUp); }
    // Spins the event loop until the program has ended; false on time-out.
    bool waitForFinished(int timeoutMs);

    bool finishedNormally() const;
    int exitCode() const;
    QStringList logLines() const;
    // What it wrote on standard output, line by line (UTF-8).
    QStringList outputLines() const;

private:
    enum class Signal
    {
        Terminate,
        Interrupt,
        HangUp
    };
    void signal(Signal which);

    QString m_program;
    QProcessEnvironment m_extraEnvironment;
    QProcess m_process;
    QByteArray m_log;
    QByteArray m_output;
    int m_stderrFd = -1;
    int m_stdoutFd = -1;
};

// With no interval chosen (settingsFileBytes' "none"), the first tick comes
// this long after the start, and each next one as long after the one before.
constexpr int FirstTickMs = 5000;
// How late a tick may come on a loaded machine (a reload lays the new list out
// first, a busy scheduler wakes the timer late): a bound for the waits for a
// tick's says, which end as soon as the says are in, never a timing check.
constexpr int TickSlackMs = 20000;

// The settings file of a console on 127.0.0.1: port, legacy password key
// (none when empty), Interval and Multi values as written.
QByteArray settingsFileBytes(const QString& port, const QString& password, const QString& interval,
                             bool multi);
