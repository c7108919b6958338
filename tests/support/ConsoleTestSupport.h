// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the console tests share: time limits, the digest a server expects, and
// a way to catch a failure's text.

#include "PracticeConsole.h"
#include "console/RconConnection.h"
#include "text/VbError.h"

#include <QCryptographicHash>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace ConsoleTest {

using namespace std::chrono_literals;

// Roomy limits for the paths that should succeed; the failure cases set their own.
inline ConsoleTimeouts roomyTimeouts()
{
    ConsoleTimeouts timeouts;
    timeouts.connect = 5000ms;
    timeouts.greeting = 5000ms;
    timeouts.login = 5000ms;
    timeouts.write = 5000ms;
    timeouts.answer = 5000ms;
    return timeouts;
}

// Above any limit used here, to tell "failed in time" from "hung"; not a speed test.
constexpr qint64 HangBoundMs = 6000;

inline QString digestOf(const QString& seed, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((seed + password).toLocal8Bit(), QCryptographicHash::Md5).toHex());
}

inline void prepare(RconConnection& console, const PracticeConsole& server,
                    const ConsoleTimeouts& timeouts = roomyTimeouts())
{
    console.setEndpoint(server.host(), server.port());
    console.setTimeouts(timeouts);
}

// Runs the call and returns the failure text, or nothing when it did not throw.
template <typename Call> std::optional<QString> failureOf(Call&& call)
{
    try {
        call();
    } catch (const VbError& error) {
        return error.text();
    }
    return std::nullopt;
}

#ifdef Q_OS_UNIX
// Puts SIGPIPE back to its default action (end the process) for one scope, so a
// write that raises it cannot go unnoticed.
class DefaultSigpipe
{
public:
    DefaultSigpipe()
    {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, &m_previous);
    }
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_previous, nullptr); }
    DefaultSigpipe(const DefaultSigpipe&) = delete;
    DefaultSigpipe& operator=(const DefaultSigpipe&) = delete;

private:
    struct sigaction m_previous = {};
};
#endif

} // namespace ConsoleTest
