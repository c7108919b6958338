// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/StopSignals.h"

#include "system/StopRequest.h"

#include <QSocketNotifier>
#include <csignal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_UNIX
int signalSockets[2] = {-1, -1}; // [0] written by the handler, [1] read by the event loop

void onSignal(int number)
{
    if (number == SIGTERM || number == SIGINT) {
        StopRequest::request();
        return;
    }
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

void install(int number)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the blocking steps look at the stop
    // request often enough by themselves.
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

void restoreDefault(int number)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}
#endif

#ifdef Q_OS_WIN
// Windows has no SIGTERM: Ctrl+C, Ctrl+Break, closing the console window, logging
// off and shutting down arrive as console control events, each on a thread of
// its own that the system starts. The handler asks for the same stop as SIGTERM,
// which wakes every blocking step and the event loop.
//
// When the handler returns from a close, log-off or shutdown event, the system
// ends the process at once (exit status 0xC000013A), and it allows about five
// seconds anyway. So the handler holds on while the clean stop runs: the
// program's own exit from main ends this thread too, with the program's status.
// For that, nothing on the main thread's way out may wait for this thread (see
// installConsoleHandler).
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
#endif

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_WIN
    installConsoleHandler();
#endif
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    // A burst of signals must never block the handler.
    ::fcntl(signalSockets[0], F_SETFL, ::fcntl(signalSockets[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(signalSockets[1], F_SETFL, ::fcntl(signalSockets[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readSignals);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        install(number);
#endif
}

StopSignals::~StopSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        restoreDefault(number);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
#endif
}

void StopSignals::readSignals()
{
#ifdef Q_OS_UNIX
    char numbers[64];
    ssize_t count = 0;
    bool reload = false;
    while ((count = ::read(signalSockets[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            reload = reload || numbers[i] == SIGHUP;
    }
    // A stop wins over a reload that came with it.
    if (reload && !StopRequest::requested())
        emit reloadRequested();
#endif
}
