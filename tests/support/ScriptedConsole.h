// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;

// A console on loopback whose answers a test writes byte for byte, as a
// hostile server would send them: it greets, takes any login, and answers each
// command line with the bytes the test's script gives for it, sent in
// segments of a given size with a pause between them, as over a real network.
// It runs on a thread of its own, so a client may block on the test's thread.
class ScriptedConsole
{
public:
    // The bytes to send for one command line (without its 0x02 and line
    // feed): each segment in a write of its own, with the pause between them.
    // The answer to the next command waits until the last segment is out, as
    // a server answers one command after the other.
    struct Answer
    {
        QList<QByteArray> segments;
        std::chrono::milliseconds pause{0};
    };
    using Script = std::function<Answer(const QByteArray& command)>;

    // The engine's own answers: a say's is empty, an echo's its words; any
    // other command gets the script's answer.
    explicit ScriptedConsole(Script script);
    ~ScriptedConsole();
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    // The bytes cut into segments of at most `size`, each also ending just
    // after any of the bytes at `cutsAfter` (offsets), as a network may cut them.
    static QList<QByteArray> segmentsOf(const QByteArray& bytes, qsizetype size,
                                        const QList<qsizetype>& cutsAfter = {});

    quint16 port() const { return m_port; }
    // Every command line received so far, in order (without 0x02 and line feed).
    QList<QByteArray> commands() const;
    // The quoted text of every say received so far, its bytes as they came.
    QList<QByteArray> says() const;

private:
    class Worker;
    QThread m_thread;
    Worker* m_worker = nullptr; // lives on m_thread
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_commands;
    Script m_script;
};
