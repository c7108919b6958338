// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/StopSignals.h"
#include "system/StopRequest.h"

#include <windows.h>

namespace {

// The console control events ask for the same stop as SIGTERM. When the handler
// returns from a close, log-off or shutdown event, the system ends the process
// at once (and allows about five seconds anyway), so the handler holds on while
// the clean stop runs and the program's exit from main ends it too; nothing on
// the main thread's way out may wait for this thread (installConsoleHandler).
constexpr DWORD CloseWaitMs = 4500;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    StopRequest::request();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(CloseWaitMs);
    return TRUE;
}

// Installed once for the life of the process and never removed. Removing a
// handler takes the console's lock, which the system's dispatcher holds for as
// long as a handler runs (Wine's does): a main thread that removed it on its
// way out during a close event would wait there for the whole CloseWaitMs, and
// the handler's return would then end the process with 0xC000013A instead of
// the program's status. The handler only sets the stop request, which lives as
// long as the process, so it may outlive every StopSignals.
void installConsoleHandler()
{
    static const bool installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != FALSE;
    Q_UNUSED(installed);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    installConsoleHandler();
}

// The console handler stays (see installConsoleHandler); nothing asks to reload.
StopSignals::~StopSignals() = default;
