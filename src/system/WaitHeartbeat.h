// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// Signs of life from inside the blocking waits. A wait for the server (name
// lookup, connect, greeting, login, a line leaving our buffer, the
// confirmation) holds the event loop for up to its time limit, and a slow
// server that still answers can chain many of them. Each such wait calls
// beat() between its pieces (through the console's stop check,
// console/ProgramStop.h), at least every StopRequest::PollInterval, so whoever
// must hear that the program still works (the service manager's watchdog,
// system/ServiceWatchdog.h) hears it during the wait too.
//
// On the thread that waits, which is the event loop's.
namespace WaitHeartbeat {

// Replaces the listener; an empty one makes beat() do nothing.
void setListener(std::function<void()> listener);

void beat();

} // namespace WaitHeartbeat
