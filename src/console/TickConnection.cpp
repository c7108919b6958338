// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/TickConnection.h"

#include "console/RconConnection.h"
#include "system/Logging.h"
#include "text/VbError.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

// Runs one tick's commands over a console connection that may have been left open by an earlier
// tick. open() notes whether the connection was already there, and say() and query() both pass
// through withOneRetry(), which uses that note to decide whether a failure earns a new login and a
// second attempt. open() therefore has to come before the first command.
TickConnection::TickConnection(RconConnection& console, LogIn logIn, RunGoesOn runGoesOn)
    : m_console(console), m_logIn(std::move(logIn)), m_runGoesOn(std::move(runGoesOn))
{}

void TickConnection::open()
{
    m_keptFromEarlierTick = m_console.Connected();
    if (m_keptFromEarlierTick)
        return;
    m_logIn();
}

void TickConnection::sayOnce(const RconWire::SayText& text)
{
    // Taken before Say blocks, so the wait for confirmation is not counted; a retry overwrites it.
    m_lastSentAt = Clock::now();
    m_console.Say(text);
}

void TickConnection::logInAgain(bool afterSilence)
{
    const ConsoleTimeouts usual = m_console.timeouts();
    if (afterSilence) {
        ConsoleTimeouts quick = usual;
        // Limits only shrink: 10000 ms becomes 3000, while one already at 1000 stays.
        for (auto* limit :
             {&quick.connect, &quick.greeting, &quick.login, &quick.write, &quick.answer})
            *limit = std::min(*limit, usual.retry);
        m_console.setTimeouts(quick);
    }
    // Also runs when the login throws, and before the command is repeated, which thus gets the
    // usual answer limit.
    const auto restore = qScopeGuard([&] { m_console.setTimeouts(usual); });
    m_logIn();
}

bool TickConnection::say(const RconWire::SayText& text)
{
    return withOneRetry([&] { sayOnce(text); });
}

std::optional<QByteArray> TickConnection::query(const QByteArray& command)
{
    QByteArray answer;
    try {
        if (!withOneRetry([&] { answer = m_console.Query(command); }))
            return std::nullopt;
    } catch (const RconQueryUnanswered&) {
        m_logInFirst = true;
        throw;
    }
    return answer;
}

bool TickConnection::withOneRetry(const std::function<void()>& command)
{
    if (std::exchange(m_logInFirst, false) && !m_console.Connected()) {
        if (!m_runGoesOn())
            return false;
        m_logIn();
    }
    // Read before the flag is cleared, so later commands never retry, even if the first one
    // failed.
    const bool mayRetry = m_firstCommand && m_keptFromEarlierTick;
    m_firstCommand = false;
    bool afterSilence = false;
    try {
        command();
        // Must precede the VbError handler, which would also catch this derived type and retry.
        return true;
    } catch (const RconLineRefused&) {
        throw;
    } catch (const VbError& error) {
        if (!mayRetry)
            throw;
        qCInfo(lcConsole, "The connection kept since the last tick is gone (%s); logging in again.",
               qUtf8Printable(error.text()));
        afterSilence = dynamic_cast<const RconLineUnconfirmed*>(&error) != nullptr ||
                       dynamic_cast<const RconQueryUnanswered*>(&error) != nullptr;
    }

    m_console.Disconnect();
    if (!m_runGoesOn())
        return false;
    logInAgain(afterSilence);
    // Asked again because the login can block for seconds, during which the run may be stopped.
    if (!m_runGoesOn())
        return false;
    command();
    return true;
}
