// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tags at a message's start, read from whatever a user may type: what is
// sent is always the end of the message, tags that do not read leave it as
// typed, the tags written back read as the same tags, and their schedule has a
// next moment.

#include "run/MessageSchedule.h"
#include "text/MessageTags.h"

#include <QString>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>

namespace {

// Each input is decoded as UTF-8 text and parsed once, and the result goes through checks that
// build on one another: the split between tags and text, the ranges of the tag values, a write and
// second parse, and last a schedule run from a fixed start. An input without tags returns after
// the split is checked. A broken check prints the input in hex and aborts, which the fuzzer
// records as a crash.
[[noreturn]] void fail(const char* what, const QByteArray& input)
{
    fprintf(stderr, "%s: %s\n", what, input.toHex().constData());
    abort();
}

void checkValues(const MessageTags& tags, const QByteArray& input)
{
    if (tags.every) {
        const EveryTag& every = *tags.every;
        if (every.periodSeconds < MinEverySeconds || every.periodSeconds > MaxEverySeconds ||
            every.firstSeconds() < MinEverySeconds || every.firstSeconds() > MaxEverySeconds)
            fail("every out of bounds", input);
    }
    for (const AtMoment& at : tags.at) {
        // The last second of a day is 86399. An empty weekday mask would name no day at all, and a
        // bit outside AllDays would name one that does not exist.
        if (at.secondOfDay < 0 || at.secondOfDay >= 86400 || at.weekdays == 0 ||
            (at.weekdays & ~AtMoment::AllDays) != 0)
            fail("at out of bounds", input);
    }
    if (tags.on && (tags.every || !tags.at.isEmpty()))
        fail("on beside another timing tag", input);
    if (tags.team && *tags.team != 1 && *tags.team != 2)
        fail("team", input);
}

void checkSchedule(const MessageTags& tags, const QByteArray& input)
{
    if (!tags.every && tags.at.isEmpty())
        return;
    // A fixed start, a Monday at 18:10 UTC, makes a failure repeat whatever the clock says.
    const ScheduleTime start{0, QDateTime(QDate(2027, 1, 4), QTime(18, 10), QTimeZone::utc())};
    MessageSchedule schedule({TimedMessage{0, tags.every, tags.at}}, start);
    const std::optional<QDateTime> next = schedule.nextMoment(0, start);
    // Eight days leave room for the longest wait of an at tag: with Monday 18:10 as its only
    // moment, the next one is a full seven days off, because the start itself does not count.
    if (!next || *next <= start.wall || start.wall.secsTo(*next) > qint64{8} * 86400)
        fail("next moment", input);
    const std::optional<qint64> wait = schedule.msUntilNextTake(start);
    if (!wait || *wait < 0 || *wait > qint64{MaxEverySeconds} * 1000)
        fail("wait", input);
    // At the next moment the message is due, once.
    const qint64 ahead = start.wall.msecsTo(*next);
    const DueMoments due = schedule.take({ahead, *next});
    if (due.messages != QList<int>{0} || !due.missed.isEmpty())
        fail("due at its next moment", input);
    if (!schedule.take({ahead, *next}).messages.isEmpty())
        fail("due twice", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString message = QString::fromUtf8(input);
    const TaggedMessage read = parseMessageTags(message);

    // An empty text passes here, as it must for a message that is nothing but tags.
    if (!message.endsWith(read.text))
        fail("the text is not the message's end", input);
    if (!read.notTags.isEmpty() && (!read.tags.isEmpty() || read.text != message))
        fail("tags that do not read must leave the message as typed", input);
    if (read.tags.isEmpty()) {
        if (read.text != message)
            fail("no tags, yet the text changed", input);
        return 0;
    }
    if (read.text.size() == message.size() || (!read.text.isEmpty() && read.text.front().isSpace()))
        fail("the tags and the blanks after them are not sent", input);
    checkValues(read.tags, input);
    if (scheduleText(read.tags).isEmpty())
        fail("no schedule text", input);

    // Tags may be typed in more than one spelling, so the parsed tags and text are compared, not
    // the strings.
    const TaggedMessage again = parseMessageTags(tagsText(read.tags) + read.text);
    if (!again.notTags.isEmpty() || again.tags != read.tags || again.text != read.text)
        fail("the written tags do not read back", input);
    checkSchedule(read.tags, input);
    return 0;
}
