// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/MessageSchedule.h"

#include <QTime>
#include <algorithm>
#include <chrono>

namespace {

// A wall clock found further on than this is not walked day by day: the
// moments before it are all missed.
constexpr int MaxDaysWalked = 8;

int dayOfWeek(qint64 julianDay)
{
    return QDate::fromJulianDay(julianDay).dayOfWeek();
}

} // namespace

ScheduleTime systemScheduleTime()
{
    // The steady count has an arbitrary starting point, so only differences between two readings
    // mean anything.
    const auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::milliseconds>(steady).count(),
            QDateTime::currentDateTime()};
}

// Starting m_seen at the start reading makes the first take() look only at {at} moments strictly
// after that second.
MessageSchedule::MessageSchedule(const QList<TimedMessage>& messages, const ScheduleTime& start)
    : m_seen(localMoment(start.wall))
{
    for (const TimedMessage& timed : messages) {
        // A day of 0 in atDone lies far before any current Julian day, so no moment counts as
        // already come.
        Entry entry{timed, 0, QList<qint64>(timed.at.size(), 0)};
        if (timed.every)
            entry.nextEveryMs = start.steadyMs + qint64{timed.every->firstSeconds()} * 1000;
        m_entries.append(entry);
    }
    // take() walks the entries in this order, which is what puts its due and missed messages in
    // list order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return a.timed.message < b.timed.message;
    });
}

MessageSchedule::LocalMoment MessageSchedule::localMoment(const QDateTime& wall)
{
    // Milliseconds are dropped, so a moment counts as reached from the first reading within its
    // second: 18:20:00.900 gives second 66000.
    return {wall.date().toJulianDay(), wall.time().msecsSinceStartOfDay() / 1000};
}

QDateTime MessageSchedule::wallAt(const QDateTime& like, const LocalMoment& moment)
{
    // In the same time zone as the reading; a local time that a daylight-saving
    // change skips comes out after the change.
    QDateTime wall = like;
    wall.setDate(QDate::fromJulianDay(moment.day));
    wall.setTime(QTime::fromMSecsSinceStartOfDay(moment.second * 1000));
    return wall;
}

// Judges {every} by the steady clock and {at} by the wall-clock span since m_seen. Both set the
// same flag, so a message with several moments in that span is sent once. The call uses the
// moments up, so asking again with the same time gives nothing.
DueMoments MessageSchedule::take(const ScheduleTime& now)
{
    DueMoments due;
    const LocalMoment here = localMoment(now.wall);
    const bool clockSetBack = here < m_seen;
    for (Entry& entry : m_entries) {
        bool isDue = false;
        MissedMoments missed{entry.timed.message, 0, QDateTime()};

        if (entry.timed.every && now.steadyMs >= entry.nextEveryMs) {
            const qint64 period = qint64{entry.timed.every->periodSeconds} * 1000;
            // With a period of 600000, nextEveryMs at 1000000 and now at 2230000, passed is
            // 1230000 / 600000 + 1 = 3 and latest is 2200000. That is 30000 late, so it is due,
            // the two before it are missed, and the next is set to 2800000. The period must be
            // above zero.
            const qint64 passed = (now.steadyMs - entry.nextEveryMs) / period + 1;
            const qint64 latest = entry.nextEveryMs + (passed - 1) * period;
            isDue = now.steadyMs - latest <= LateLimitMs;
            // When the latest moment is itself too late, it joins the missed ones. The cap keeps
            // the count within an int.
            missed.count += int(std::min<qint64>(isDue ? passed - 1 : passed, 1000000));
            if (missed.count > 0)
                missed.last =
                    now.wall.addMSecs(-(now.steadyMs - (isDue ? latest - period : latest)));
            entry.nextEveryMs = latest + period;
        }

        if (!clockSetBack && !entry.timed.at.isEmpty()) {
            // After a jump of 30 days the walk starts 8 days back; moments on earlier days are not
            // added to the missed count.
            const qint64 firstDay = std::max(m_seen.day, here.day - MaxDaysWalked);
            for (qint64 day = firstDay; day <= here.day; ++day) {
                for (qsizetype i = 0; i < entry.timed.at.size(); ++i) {
                    const AtMoment& at = entry.timed.at.at(i);
                    const LocalMoment moment{day, at.secondOfDay};
                    // The span excludes m_seen and includes the present second, so successive
                    // takes neither share a moment nor leave one out. The atDone test matters once
                    // the clock was set back and the span covers old ground again.
                    if (!at.onWeekday(dayOfWeek(day)) || moment <= m_seen || moment > here ||
                        entry.atDone.at(i) >= day)
                        continue;
                    // Marked before its lateness is judged, so a missed moment cannot come back
                    // later as a due one.
                    entry.atDone[i] = day;
                    const QDateTime wall = wallAt(now.wall, moment);
                    // A local time skipped by a daylight-saving change can come out later than the
                    // reading; its negative lateness still counts as due.
                    const qint64 lateMs = wall.isValid() ? wall.msecsTo(now.wall) : 0;
                    if (lateMs <= LateLimitMs) {
                        isDue = true;
                    } else {
                        ++missed.count;
                        if (!missed.last.isValid() || missed.last < wall)
                            missed.last = wall;
                    }
                }
            }
        }

        if (isDue)
            due.messages.append(entry.timed.message);
        if (missed.count > 0)
            due.missed.append(missed);
    }
    // Set back, the clock walks again through moments that already came today;
    // each keeps the day it came, so none comes twice.
    m_seen = here;
    return due;
}

// Looks only past the later of the reading and m_seen, and passes over moments that atDone marks
// as come.
std::optional<QDateTime> MessageSchedule::nextAt(const Entry& entry, const ScheduleTime& now) const
{
    const LocalMoment here = localMoment(now.wall);
    const LocalMoment after = std::max(here, m_seen);
    std::optional<QDateTime> next;
    // Offsets 0 to 8 span more than a week, so a moment on one weekday that has passed today is
    // found at offset 7. The day's moments are all compared before the loop ends, as their order
    // in the list is not relied on.
    for (int offset = 0; offset <= MaxDaysWalked && !next; ++offset) {
        const qint64 day = after.day + offset;
        for (qsizetype i = 0; i < entry.timed.at.size(); ++i) {
            const AtMoment& at = entry.timed.at.at(i);
            const LocalMoment moment{day, at.secondOfDay};
            if (!at.onWeekday(dayOfWeek(day)) || moment <= after || entry.atDone.at(i) >= day)
                continue;
            const QDateTime wall = wallAt(now.wall, moment);
            if (!next || wall < *next)
                next = wall;
        }
    }
    return next;
}

std::optional<QDateTime> MessageSchedule::nextMoment(int message, const ScheduleTime& now) const
{
    for (const Entry& entry : m_entries) {
        if (entry.timed.message != message)
            continue;
        std::optional<QDateTime> next = nextAt(entry, now);
        if (entry.timed.every) {
            // Carries the steady wait over to the wall clock; an overdue moment is given as now.
            const QDateTime every =
                now.wall.addMSecs(std::max<qint64>(0, entry.nextEveryMs - now.steadyMs));
            if (!next || every < *next)
                next = every;
        }
        return next;
    }
    return std::nullopt;
}

// Only the {at} waits are capped, because a wall-clock change cannot move an {every} moment. With
// {every} alone the wait can exceed MaxWaitMs.
std::optional<qint64> MessageSchedule::msUntilNextTake(const ScheduleTime& now) const
{
    std::optional<qint64> wait;
    const auto nearer = [&](qint64 ms) { wait = std::min(wait.value_or(ms), ms); };
    for (const Entry& entry : m_entries) {
        if (entry.timed.every)
            nearer(std::max<qint64>(0, entry.nextEveryMs - now.steadyMs));
        if (!entry.timed.at.isEmpty()) {
            const std::optional<QDateTime> next = nextAt(entry, now);
            // With no {at} moment found in the days searched, the clock is still looked at again
            // after MaxWaitMs.
            nearer(next ? std::clamp<qint64>(now.wall.msecsTo(*next), 0, MaxWaitMs) : MaxWaitMs);
        }
    }
    return wait;
}
