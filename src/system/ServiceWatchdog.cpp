// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/ServiceWatchdog.h"

#include "system/ServiceNotify.h"
#include "system/WaitHeartbeat.h"

#include <algorithm>

// Pings the service manager from two sources that share m_lastPing: the timer pings at every
// timeout, while the wait listener pings only once a full interval has passed since the last ping
// from either. start() arms both, stop() disarms both.
ServiceWatchdog::ServiceWatchdog(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &ServiceWatchdog::ping);
}

ServiceWatchdog::~ServiceWatchdog()
{
    stop();
}

void ServiceWatchdog::start()
{
    const std::optional<std::chrono::microseconds> period = ServiceNotify::watchdogPeriod();
    if (!period || m_running)
        return;
    // A period under 2 ms would truncate to zero here: 1500 us halves to 750 us, which is 0 ms.
    m_interval = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(*period / 2),
                          std::chrono::milliseconds(1));
    m_running = true;
    m_timer.start(*m_interval);
    WaitHeartbeat::setListener([this] { pingIfDue(); });
    ping();
}

void ServiceWatchdog::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer.stop();
    // The listener captures this, so it must not outlive the object.
    WaitHeartbeat::setListener({});
}

void ServiceWatchdog::ping()
{
    m_lastPing = std::chrono::steady_clock::now();
    ServiceNotify::ping();
}

void ServiceWatchdog::pingIfDue()
{
    if (m_running && std::chrono::steady_clock::now() - m_lastPing >= *m_interval)
        ping();
}
