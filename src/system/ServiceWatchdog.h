// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

// The service manager's watchdog (WatchdogSec=, $WATCHDOG_USEC): "WATCHDOG=1"
// every half period, from the event loop and from inside every blocking wait
// (system/WaitHeartbeat.h), so a slow server holding the loop for a whole pass
// is no missed sign: at most half the period and one piece of a wait
// (StopRequest::PollInterval) pass between two. Without a watchdog it does nothing.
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
