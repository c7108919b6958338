// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/StopCheck.h"

// The stop check the console's network waits are made with: a wait ends with
// StopRequested within StopRequest::PollInterval of the program's one stop
// request, and between its pieces it tells whoever listens for signs of life
// (WaitHeartbeat, the service manager's watchdog) that the program still works.
StopCheck programStopCheck();
