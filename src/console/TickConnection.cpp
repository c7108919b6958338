// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/TickConnection.h"

#include "console/RconConnection.h"
#include "system/Logging.h"
#include "text/VbError.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

namespace {

// The word the console is asked to echo after a line's queries; numbered, so
// that an echo left over from an earlier check is not taken for this one's.
QByteArray echoWord()
{
    static quint64 checks = 0;
    return QByteArrayLiteral("vaskel-bellcast-check-") + QByteArray::number(++checks);
}

} // namespace

TickConnection::TickConnection(RconConnection& console, LogIn logIn, RunGoesOn runGoesOn,
                               WaitCheck duringQueries)
    : m_console(console), m_logIn(std::move(logIn)), m_runGoesOn(std::move(runGoesOn)),
      m_duringQueries(std::move(duringQueries))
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
    m_lastSentAt = Clock::now();
    m_console.say(text);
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
    // A Stop seen while the line's queries waited: the line stays unsent.
    if (!m_runGoesOn())
        return false;
    const bool sent = withOneRetry([&] { sayOnce(text); });
    // The next line's queries start a deadline of their own.
    m_queryDeadline.reset();
    m_brokenAnswer.clear();
    if (sent) {
        // An earlier answer's tail that came only after the line went out,
        // before its confirmation: the connection is not clean. (What comes
        // later is found before the next command.)
        const StrayBytes stray = m_console.takeStrayBytes(false);
        if (stray.count > 0) {
            qCInfo(lcConsole,
                   "%lld bytes that no command asked for came with the line's confirmation (the "
                   "tail of an earlier answer); logging in again for a clean connection.",
                   static_cast<long long>(stray.count));
            m_console.Disconnect();
            m_logInFirst = true;
        }
    }
    return sent;
}

std::chrono::milliseconds TickConnection::queryTimeLeft()
{
    const std::chrono::milliseconds limit = m_console.timeouts().answer;
    if (!m_queryDeadline)
        m_queryDeadline = QDeadlineTimer(limit);
    const qint64 left = m_queryDeadline->remainingTime();
    if (left <= 0)
        throw RconQueryUnanswered(
            QStringLiteral("no time was left of the %1 ms that the queries for one line share")
                .arg(limit.count()));
    return std::chrono::milliseconds(left);
}

std::optional<QByteArray> TickConnection::query(const QByteArray& command)
{
    QByteArray answer;
    m_console.setWaitCheck(m_duringQueries);
    const auto noWaitCheck = qScopeGuard([&] { m_console.setWaitCheck({}); });
    try {
        if (!withOneRetry([&] { answer = m_console.query(command, queryTimeLeft()); }))
            return std::nullopt;
    } catch (const RconQueryUnanswered&) {
        m_logInFirst = true;
        throw;
    } catch (const RunStopped&) {
        // Its answer may still come; no later command may take it for its own.
        m_console.Disconnect();
        m_logInFirst = true;
        return std::nullopt;
    }
    return answer;
}

std::optional<QString> TickConnection::answersCameWhole()
{
    const QByteArray word = echoWord();
    const std::optional<QByteArray> echoed = query(QByteArrayLiteral("echo ") + word);
    if (!echoed)
        throw RunStopped();
    QString broken = std::exchange(m_brokenAnswer, QString());
    const QByteArray got = echoed->trimmed();
    // A console whose echo prints nothing back still ends its answer after theirs.
    if (broken.isEmpty() && got != word && !got.isEmpty())
        broken = QStringLiteral("the check after its answers (echo %1) drew \"%2\": an earlier "
                                "answer went on after its end marker (0x04)")
                     .arg(QString::fromLatin1(word), RconWire::answerForLog(got));
    if (broken.isEmpty())
        return std::nullopt;
    m_console.Disconnect();
    m_logInFirst = true;
    return broken;
}

void TickConnection::readClean()
{
    if (!m_console.Connected())
        return;
    const StrayBytes stray = m_console.takeStrayBytes();
    if (stray.count == 0)
        return;
    QString what;
    if (!stray.afterQuery.isEmpty()) {
        what = QStringLiteral("the answer to %1 went on after its end marker (0x04), %2 bytes more")
                   .arg(QString::fromLatin1(stray.afterQuery))
                   .arg(stray.count);
        if (m_brokenAnswer.isEmpty())
            m_brokenAnswer = what;
    } else {
        what = QStringLiteral("%1 bytes came that no command asked for").arg(stray.count);
    }
    qCInfo(lcConsole, "%s; logging in again for a clean connection.", qUtf8Printable(what));
    m_console.Disconnect();
    m_logInFirst = true;
}

bool TickConnection::withOneRetry(const std::function<void()>& command)
{
    readClean();
    if (std::exchange(m_logInFirst, false) && !m_console.Connected()) {
        if (!m_runGoesOn())
            return false;
        m_logIn();
        m_keptFromEarlierTick = false;
    }
    const bool mayRetry = m_firstCommand && m_keptFromEarlierTick;
    m_firstCommand = false;
    bool afterSilence = false;
    try {
        command();
        return true;
    } catch (const RconLineRefused&) {
        throw;
    } catch (const RconQueryMisanswered&) {
        throw; // the server is there and answered; asking again draws the same
    } catch (const VbError& error) {
        const bool unanswered = dynamic_cast<const RconQueryUnanswered*>(&error) != nullptr;
        // A query that used up the line's one deadline has no time left for a second ask.
        if (!mayRetry || (unanswered && m_queryDeadline && m_queryDeadline->hasExpired()))
            throw;
        qCInfo(lcConsole, "The connection kept since the last tick is gone (%s); logging in again.",
               qUtf8Printable(error.text()));
        afterSilence = dynamic_cast<const RconLineUnconfirmed*>(&error) != nullptr || unanswered;
    }

    m_console.Disconnect();
    if (!m_runGoesOn())
        return false;
    logInAgain(afterSilence);
    if (!m_runGoesOn())
        return false;
    command();
    return true;
}
