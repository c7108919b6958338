// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

// Signs of life from inside the blocking waits for the server, which hold the
// event loop for up to their time limits: each calls beat() between its pieces
// (through console/ProgramStop.h), at least every StopRequest::PollInterval, so
// the service manager's watchdog hears during a wait that the program still
// works. On the thread that waits, which is the event loop's.
namespace WaitHeartbeat {

// Replaces the listener; an empty one makes beat() do nothing.
void setListener(std::function<void()> listener);

void beat();

} // namespace WaitHeartbeat
