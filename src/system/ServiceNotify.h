// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>

// Tells systemd how the service is doing (a unit of Type=notify): "READY=1"
// once it works, "RELOADING=1" while it reads its files again, "STOPPING=1",
// "WATCHDOG=1" as a sign of life, "STATUS=..." for `systemctl status`.
//
// The protocol is one datagram of such lines to the AF_UNIX socket named by
// $NOTIFY_SOCKET (a leading '@' names one in the abstract namespace). Without
// that variable, and on systems other than Linux, nothing is sent.
namespace ServiceNotify {

// Sends the lines (separated by '\n'); false when nothing could be sent.
bool send(const QByteArray& state);

// Sends "WATCHDOG=1" without ever waiting for room in the manager's socket.
bool ping();

// The watchdog period systemd expects signs of life within ($WATCHDOG_USEC,
// when $WATCHDOG_PID is unset or names this process); none without a watchdog.
std::optional<std::chrono::microseconds> watchdogPeriod();

} // namespace ServiceNotify
