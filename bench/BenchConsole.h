// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The practice console as a separate process, for the benchmarks. Unlike the
// tests' helper it writes its events to a file rather than a pipe: the
// benchmarked process then has no pipe to wake up for, and the events keep the
// console's own time stamps (--timestamps) even while this process is blocked
// in a tick.
class BenchConsole
{
public:
    struct Event
    {
        double atMs; // monotonic milliseconds, comparable with Bench::nowMs()
        QString text;
    };

    // Starts it on a free loopback port with the bench password and the extra
    // arguments; throws when it does not come up.
    explicit BenchConsole(const QStringList& extraArgs = {});
    ~BenchConsole(); // stops it
    BenchConsole(const BenchConsole&) = delete;
    BenchConsole& operator=(const BenchConsole&) = delete;

    static QString password() { return QStringLiteral("bench-pw"); }
    quint16 port() const { return m_port; }

    // What it has written so far, after the "listening" line.
    QList<Event> events() const;
    QList<Event> says() const;

private:
    QByteArray output() const;

    QTemporaryDir m_dir;
    QString m_outputPath;
    QProcess m_process;
    quint16 m_port = 0;
};
