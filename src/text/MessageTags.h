// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <optional>

// The tags a message may begin with, in braces, that give it a clock or a
// moment of the game of its own and an audience:
//   {every 10m}, {every 10m after 2m}         a steady interval from Start
//   {at 18:00}, {at Sat,Sun 12:00, 18:30:15}  local times of day, on some weekdays
//   {on map}, {on join}                       a new map, players who joined
//   {team 1}, {team 2}                        said to that team only
// Blanks may stand before and between them; they are not sent.

// A repeat on the steady clock: first `after` seconds after Start (the period
// when not given), then every `period` seconds.
struct EveryTag
{
    int periodSeconds = 0;
    std::optional<int> afterSeconds;

    int firstSeconds() const { return afterSeconds.value_or(periodSeconds); }
    friend bool operator==(const EveryTag&, const EveryTag&) = default;
};

// One local time of day, on the weekdays of `weekdays` (bit d for
// Qt::DayOfWeek d, 1 Monday to 7 Sunday).
struct AtMoment
{
    static constexpr unsigned AllDays = 0xfe; // bits 1..7

    int secondOfDay = 0;
    unsigned weekdays = AllDays;

    bool onWeekday(int dayOfWeek) const { return (weekdays >> dayOfWeek) & 1U; }
    friend bool operator==(const AtMoment&, const AtMoment&) = default;
};

enum class GameMoment
{
    MapStart, // {on map}
    Join,     // {on join}
};

struct MessageTags
{
    std::optional<EveryTag> every;
    QList<AtMoment> at; // in the order written, each once
    std::optional<GameMoment> on;
    std::optional<int> team; // 1 or 2

    // A message with a clock or a moment of its own goes out on it, outside
    // the rotation; one with only a team stays in the rotation.
    bool timed() const { return every || !at.isEmpty() || on; }
    bool isEmpty() const { return !timed() && !team; }
    friend bool operator==(const MessageTags&, const MessageTags&) = default;
};

struct TaggedMessage
{
    MessageTags tags;
    // What is sent: the message after its tags and the blanks that follow
    // them; the whole message as typed when it has no tags or a tag does not
    // read. Always a suffix of the message.
    QString text;
    // Why the tags at the message's start were not taken, for the log; empty
    // when they were (or there were none).
    QString notTags;
};

// Durations are a whole number of hours, minutes or seconds, or a sum of them
// from the largest unit down ("90s", "1h30m"), within these bounds.
inline constexpr int MinEverySeconds = 5;
inline constexpr int MaxEverySeconds = 24 * 60 * 60;

// Reads the tags at the message's start. A brace group there that is a
// placeholder ("{map}"), a doubled brace or a lone brace ends the tags. Any
// other brace group must read as a tag, and the tags together must read
// sensibly: at most one {every}, any {at}s, and no {on} beside another timing
// tag; at most one {team}. When one does not, the message has no tags at all
// and notTags says why.
TaggedMessage parseMessageTags(const QString& message);

// The tags written out in one form ("{team 2}{every 10m after 2m}"), which
// parseMessageTags reads back as the same tags.
QString tagsText(const MessageTags& tags);

// The schedule as a sentence for people: "every 10 minutes, first after 2
// minutes", "at 12:00 on Sat and Sun", "at each map start", "to team 2".
QString scheduleText(const MessageTags& tags);

// "10 minutes", "1 hour 30 minutes", "90 seconds" as "1 minute 30 seconds".
QString durationText(int seconds);
