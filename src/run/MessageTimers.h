// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/BroadcastRun.h"
#include "run/MessageSchedule.h"
#include "run/TimedMessages.h"

#include <QTimer>
#include <functional>
#include <optional>

// The clocks of a run's tagged messages, for a runner to own beside its
// interval timer: the schedule of the {every} and {at} messages, and a look at
// the game every LookIntervalMs for the {on ...} ones. What comes due waits in
// a queue, in list order and each message once, until the runner is free to
// send it (never during a tick or another message: it is told with wake()).
// Moments missed are logged, not made up.
class MessageTimers
{
public:
    using Wake = std::function<void()>;

    MessageTimers(const TimedMessages& tags, Wake wake, ScheduleClock clock = &systemScheduleTime);

    // Every clock afresh, as at a Start; nothing queued.
    void start();
    void stop();

    // A look at the game is due (the runner calls look() and queues what it finds).
    bool lookDue() const { return m_lookDue; }
    void lookTaken() { m_lookDue = false; }
    void queue(const QList<DueMessage>& due);

    // The next message to send, if any.
    std::optional<DueMessage> takeNext();
    bool hasWork() const { return m_lookDue || !m_queue.isEmpty(); }

private:
    void takeDue();
    void arm();

    QList<TimedMessage> m_timed;
    bool m_looks = false;
    Wake m_wake;
    ScheduleClock m_clock;
    std::optional<MessageSchedule> m_schedule;
    QTimer m_scheduleTimer;
    QTimer m_lookTimer;
    QList<DueMessage> m_queue;
    bool m_lookDue = false;
};
