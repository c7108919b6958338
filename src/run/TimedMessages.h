// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/MessageSchedule.h"
#include "text/MessageTags.h"
#include "text/ServerAnswers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A run's messages read for their tags once, at Start or at a reload: which go
// out in the rotation, which on their own clock, which on a moment of the
// game, and what the start logs about tags that do not read.
struct TimedMessages
{
    QList<TaggedMessage> messages; // by the message's index in the list
    QList<int> rotation;           // untagged or team-only, in list order
    QList<TimedMessage> timed;     // {every} and {at}
    QList<int> onMap;              // {on map}, in list order
    QList<int> onJoin;             // {on join}, in list order
    // "Line 4: not read as tags ({at 25:00}: ...); it goes out as typed.", once each.
    QStringList startNotes;

    bool looksAtTheGame() const { return !onMap.isEmpty() || !onJoin.isEmpty(); }
    // The queries each look asks, in this order: the map, then the players.
    QList<ServerQuery> lookQueries() const;
};

TimedMessages readTimedMessages(const QStringList& messages);

// How often a run that looks at the game asks.
inline constexpr int LookIntervalMs = 15000;

// The dry run's line for a message: "Line 4 (every 10 minutes, next 18:20:00): "
// before what it would send; "Line 4: " for an untagged one. The next moment
// is given as the time of day when it is today, with the weekday before it
// when it is later ("next Tue 20:00:00").
QString dryRunPrefix(int message, const MessageTags& tags, const std::optional<QDateTime>& next,
                     const QDateTime& now);
