// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/MessageTimers.h"

#include "system/Logging.h"

#include <algorithm>

// The schedule timer leads to takeDue(), which moves due messages into the queue and wakes the
// runner; the look timer only sets a flag and wakes it. The runner then fetches messages with
// takeNext(). Nothing runs until start().
MessageTimers::MessageTimers(const TimedMessages& tags, Wake wake, ScheduleClock clock)
    : m_timed(tags.timed), m_looks(tags.looksAtTheGame()), m_wake(std::move(wake)),
      m_clock(std::move(clock))
{
    // Each wait has its own length, so arm() sets the timer anew after every take.
    m_scheduleTimer.setSingleShot(true);
    m_scheduleTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_scheduleTimer, &QTimer::timeout, &m_scheduleTimer, [this] { takeDue(); });
    m_lookTimer.setInterval(LookIntervalMs);
    QObject::connect(&m_lookTimer, &QTimer::timeout, &m_lookTimer, [this] {
        m_lookDue = true;
        m_wake();
    });
}

void MessageTimers::start()
{
    m_queue.clear();
    m_lookDue = false;
    m_schedule.emplace(m_timed, m_clock());
    arm();
    if (m_looks) {
        m_lookTimer.start();
        // The first look notes what is there at Start.
        m_lookDue = true;
        // The wake goes through the event loop, so start() has returned before the runner is
        // called.
        QTimer::singleShot(0, &m_lookTimer, [this] { m_wake(); });
    }
}

void MessageTimers::stop()
{
    m_scheduleTimer.stop();
    m_lookTimer.stop();
    m_queue.clear();
    m_lookDue = false;
    m_schedule.reset();
}

// Names are joined in order of arrival: "Ann" waiting and "Bob" coming later give "Ann, Bob" in
// one message, which keeps its place in the queue. The wake comes even when nothing new was added,
// as long as something waits.
void MessageTimers::queue(const QList<DueMessage>& due)
{
    for (const DueMessage& message : due) {
        // One moment, one line: a message already waiting is not queued again.
        const auto waiting =
            std::find_if(m_queue.begin(), m_queue.end(), [&](const DueMessage& queued) {
                return queued.message == message.message;
            });
        if (waiting == m_queue.end()) {
            m_queue.append(message);
        } else if (message.joined) {
            // Later joiners are greeted with those already waiting.
            waiting->joined =
                waiting->joined ? *waiting->joined + ", " + *message.joined : *message.joined;
        }
    }
    if (!m_queue.isEmpty())
        m_wake();
}

std::optional<DueMessage> MessageTimers::takeNext()
{
    if (m_queue.isEmpty())
        return std::nullopt;
    return m_queue.takeFirst();
}

void MessageTimers::takeDue()
{
    if (!m_schedule)
        return;
    const ScheduleTime now = m_clock();
    const DueMoments due = m_schedule->take(now);
    for (const MissedMoments& missed : due.missed)
        qCWarning(lcRun).noquote().nospace()
            << "Line " << missed.message + 1 << ": " << missed.count
            << (missed.count == 1 ? " moment" : " moments") << " missed (the last at "
            << missed.last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            << "; the program was held up or the machine slept, or the clock was set); "
            << "not made up.";
    QList<DueMessage> messages;
    for (const int message : due.messages)
        messages.append({message, std::nullopt});
    // Armed before queue(), because the wake there calls into the runner: if that stops the
    // timers, no later step here starts them again.
    arm();
    queue(messages);
}

void MessageTimers::arm()
{
    if (!m_schedule)
        return;
    // An overdue moment gives a wait of 0, which is raised to 1 ms. Without any clock there is no
    // wait and the timer is not started.
    if (const std::optional<qint64> wait = m_schedule->msUntilNextTake(m_clock()))
        m_scheduleTimer.start(int(std::max<qint64>(*wait, 1)));
}
