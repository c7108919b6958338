// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

// The service manager's watchdog (WatchdogSec=, handed over as $WATCHDOG_USEC):
// a sign of life ("WATCHDOG=1") every half period, as systemd advises, from
// the event loop (a timer) and from inside every blocking wait for the server
// (system/WaitHeartbeat.h). A slow server that still answers can hold the event
// loop for a whole multi-mode pass; the waits keep the signs coming, so only
// a program that has really stopped working misses them. The longest time
// between two signs is half the period and one piece of a wait
// (StopRequest::PollInterval).
//
// Without a watchdog it does nothing.
class ServiceWatchdog : public QObject
{
    Q_OBJECT
public:
    explicit ServiceWatchdog(QObject* parent = nullptr);
    ~ServiceWatchdog() override;

    void start();
    void stop();

private:
    void ping();
    void pingIfDue();

    QTimer m_timer;
    std::optional<std::chrono::milliseconds> m_interval;
    std::chrono::steady_clock::time_point m_lastPing;
    bool m_running = false;
};
