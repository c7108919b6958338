// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/MessageSchedule.h"
#include "text/MessageTags.h"
#include "text/ServerAnswers.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A run's messages read for their tags once, at Start or at a reload: which go
// out in the rotation, which on their own clock, which on a moment of the
// game, and what the start logs about tags that do not read.
struct TimedMessages
{
    // The messages with tags, by their index in the list; every other message
    // is untagged and goes out as typed, in the rotation.
    QHash<qint32, TaggedMessage> tagged;
    QList<TimedMessage> timed; // {every} and {at}, in list order
    QList<qint32> onMap;       // {on map}, in list order
    QList<qint32> onJoin;      // {on join}, in list order
    // "Line 4: not read as tags ({at 25:00}: ...); it goes out as typed.", once each.
    QStringList startNotes;

    // The message's tags; none for an untagged one.
    MessageTags tagsOf(qint32 message) const { return tagged.value(message).tags; }
    // In the rotation: untagged, or with only a team.
    bool inRotation(qint32 message) const { return !tagsOf(message).timed(); }
    bool looksAtTheGame() const { return !onMap.isEmpty() || !onJoin.isEmpty(); }
    // The queries each look asks, in this order: the map, then the players.
    QList<ServerQuery> lookQueries() const;
};

// A message whose first character that is not a blank is no brace has no
// tags, so a long list is read quickly.
TimedMessages readTimedMessages(qint32 count, const std::function<QString(qint32)>& messageText);
TimedMessages readTimedMessages(const QStringList& messages);

// How often a run that looks at the game asks.
inline constexpr int LookIntervalMs = 15000;

// The dry run's name for a message: "Line 4 (every 10 minutes, next 18:20:00)"
// before what it would send; "Line 4" for an untagged one. The next moment is
// given as the time of day when it is today, with the weekday before it when
// it is later ("next Tue 20:00:00").
QString dryRunLabel(int message, const MessageTags& tags, const std::optional<QDateTime>& next,
                    const QDateTime& now);
