// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/MessageTags.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

// A moment as the schedule reads it: the steady clock for {every}, which
// neither a clock change nor a daylight-saving change moves, and the wall clock
// for {at}, which follows the local time of day.
struct ScheduleTime
{
    qint64 steadyMs = 0;
    QDateTime wall;
};

using ScheduleClock = std::function<ScheduleTime()>;

// The system's clocks.
ScheduleTime systemScheduleTime();

// A message with a clock of its own: its place in the list and its timing tags.
struct TimedMessage
{
    int message = 0;
    std::optional<EveryTag> every;
    QList<AtMoment> at;
};

// Moments of one message that passed without it going out: the run was held
// up longer than LateLimitMs, the machine slept or the wall clock jumped
// forward. They are not made up.
struct MissedMoments
{
    int message = 0;
    int count = 0;
    QDateTime last; // on the wall clock (for {every}, as far as the clocks tell)
};

struct DueMoments
{
    QList<int> messages; // in list order, each once however many of its moments came
    QList<MissedMoments> missed;
};

// When the timed messages of a run are due, as a pure unit: the run asks it
// with the time and sends what it says. Every clock starts afresh when the
// schedule is made (a Start, a reload): moments before it are never made up.
// {every} moments keep their cadence from Start, whatever a send took. Each
// {at} moment comes at most once a day: a clock set back, or the hour a
// daylight-saving change repeats, does not bring it again; a local time that
// the change skips comes when the clock passes it.
class MessageSchedule
{
public:
    // A moment found later than this is missed, not sent late.
    static constexpr qint64 LateLimitMs = 60000;
    // The wall clock is looked at at least this often, so a change is seen soon.
    static constexpr qint64 MaxWaitMs = 60000;

    MessageSchedule(const QList<TimedMessage>& messages, const ScheduleTime& start);

    // What came due since the last take (or the start).
    DueMoments take(const ScheduleTime& now);

    // The message's next moment on the wall clock; none when it has no clock here.
    std::optional<QDateTime> nextMoment(int message, const ScheduleTime& now) const;

    // How long to wait before the next take: to the nearest moment, at most MaxWaitMs;
    // none when no message has a clock.
    std::optional<qint64> msUntilNextTake(const ScheduleTime& now) const;

private:
    // A wall-clock reading as the local date and second of the day, compared
    // as written, whatever offset from UTC it had.
    struct LocalMoment
    {
        qint64 day = 0; // the date's Julian day
        int second = 0;
        qint64 key() const { return day * 86400 + second; }
        friend bool operator<(const LocalMoment& a, const LocalMoment& b)
        {
            return a.key() < b.key();
        }
        friend bool operator<=(const LocalMoment& a, const LocalMoment& b)
        {
            return a.key() <= b.key();
        }
        friend bool operator>(const LocalMoment& a, const LocalMoment& b)
        {
            return a.key() > b.key();
        }
    };
    struct Entry
    {
        TimedMessage timed;
        qint64 nextEveryMs = 0;
        QList<qint64> atDone; // per {at} moment: the last day it came (sent or missed), or 0
    };
    static LocalMoment localMoment(const QDateTime& wall);
    static QDateTime wallAt(const QDateTime& like, const LocalMoment& moment);
    std::optional<QDateTime> nextAt(const Entry& entry, const ScheduleTime& now) const;

    QList<Entry> m_entries;
    LocalMoment m_seen; // the latest wall-clock moment looked at
};
