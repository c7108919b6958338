// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// SIGTERM and SIGINT stop, SIGHUP reloads; the handler only writes the
// signal's number into a socket pair whose other end the event loop watches.

#include "headless/StopSignals.h"
#include "system/StopRequest.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    // A burst of signals must never block the handler.
    ::fcntl(signalSockets[0], F_SETFL, ::fcntl(signalSockets[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(signalSockets[1], F_SETFL, ::fcntl(signalSockets[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readSignals);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        install(number);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        restoreDefault(number);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void StopSignals::readSignals()
{
    char numbers[64];
    ssize_t count = 0;
    bool reload = false;
    while ((count = ::read(signalSockets[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            reload = reload || numbers[i] == SIGHUP;
    }
    if (reload)
        reloadUnlessStopping();
}
