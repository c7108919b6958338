#include "console/TickConnection.h"

#include "console/RconConnection.h"
#include "io/Logging.h"
#include "text/VbError.h"

TickConnection::TickConnection(RconConnection& console, LogIn logIn, RunGoesOn runGoesOn)
    : m_console(console), m_logIn(std::move(logIn)), m_runGoesOn(std::move(runGoesOn))
{}

void TickConnection::open()
{
    m_keptFromEarlierTick = m_console.Connected();
    if (m_keptFromEarlierTick)
        return;
    try {
        m_logIn();
    } catch (const VbError& error) {
        qCWarning(lcConsole, "Login failed: %s", qUtf8Printable(error.text()));
        throw;
    }
}

void TickConnection::sayOnce(const QString& text)
{
    m_lastSentAt = Clock::now();
    m_console.Say(text);
}

bool TickConnection::say(const QString& text)
{
    const bool mayRetry = m_firstLine && m_keptFromEarlierTick;
    m_firstLine = false;
    try {
        sayOnce(text);
        return true;
    } catch (const RconLineRefused& error) {
        qCWarning(lcConsole, "The line was refused: %s", qUtf8Printable(error.text()));
        throw;
    } catch (const VbError& error) {
        if (!mayRetry) {
            qCWarning(lcConsole, "The line was not confirmed: %s", qUtf8Printable(error.text()));
            throw;
        }
        qCInfo(lcConsole, "The connection kept since the last tick is gone (%s); logging in again.",
               qUtf8Printable(error.text()));
    }

    m_console.Disconnect();
    if (!m_runGoesOn())
        return false;
    try {
        m_logIn();
    } catch (const VbError& error) {
        qCWarning(lcConsole, "Login failed: %s", qUtf8Printable(error.text()));
        throw;
    }
    if (!m_runGoesOn())
        return false;
    try {
        sayOnce(text);
    } catch (const VbError& error) {
        qCWarning(lcConsole, "The line was not confirmed after logging in again: %s",
                  qUtf8Printable(error.text()));
        throw;
    }
    return true;
}
