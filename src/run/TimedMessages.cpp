// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/TimedMessages.h"

#include <algorithm>
#include <array>

QList<ServerQuery> TimedMessages::lookQueries() const
{
    QList<ServerQuery> queries;
    if (!onMap.isEmpty())
        queries.append(ServerQuery::CurrentMap);
    if (!onJoin.isEmpty())
        queries.append(ServerQuery::PlayerList);
    return queries;
}

// Sorts each message by index into at most one list. Going through the indexes upwards is what
// keeps the lists in list order.
TimedMessages readTimedMessages(qint32 count, const std::function<QString(qint32)>& messageText)
{
    TimedMessages read;
    for (qint32 index = 0; index < count; ++index) {
        const QString text = messageText(index);
        const auto first =
            std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
        if (first == text.cend() || *first != u'{')
            continue;
        const TaggedMessage message = parseMessageTags(text);
        // The note does not end the reading: tags that did read in the same message still count
        // below.
        if (!message.notTags.isEmpty())
            read.startNotes +=
                QStringLiteral("Line %1: not read as tags (%2); it goes out as typed.")
                    .arg(index + 1)
                    .arg(message.notTags);
        const MessageTags& tags = message.tags;
        if (tags.isEmpty())
            continue;
        // A message with only a team is kept here but enters none of the lists, so it stays in the
        // rotation.
        read.tagged.insert(index, message);
        // A moment of the game is tested first, so such a message never gets a clock of its own.
        if (tags.on == GameMoment::MapStart)
            read.onMap.append(index);
        else if (tags.on == GameMoment::Join)
            read.onJoin.append(index);
        else if (tags.timed())
            read.timed.append(TimedMessage{index, tags.every, tags.at});
    }
    return read;
}

TimedMessages readTimedMessages(const QStringList& messages)
{
    // The lambda refers to the caller's list, which is enough because it is used only during this
    // call.
    return readTimedMessages(qint32(messages.size()),
                             [&messages](qint32 index) { return messages.at(index); });
}

QString dryRunLabel(int message, const MessageTags& tags, const std::optional<QDateTime>& next,
                    const QDateTime& now)
{
    static constexpr std::array<const char*, 7> Days{"Mon", "Tue", "Wed", "Thu",
                                                     "Fri", "Sat", "Sun"};
    if (tags.isEmpty())
        return QStringLiteral("Line %1").arg(message + 1);
    QString schedule = scheduleText(tags);
    if (next) {
        QString when = next->time().toString(QStringLiteral("HH:mm:ss"));
        // Qt numbers the weekdays from 1 for Monday to 7 for Sunday, hence the minus one: Tuesday
        // is 2 and takes Days[1]. The date is compared with now, so a moment just after midnight
        // gets its weekday even when it is minutes away.
        if (next->date() != now.date())
            when = QLatin1String(Days.at(next->date().dayOfWeek() - 1)) + u' ' + when;
        schedule += QStringLiteral(", next ") + when;
    }
    return QStringLiteral("Line %1 (%2)").arg(message + 1).arg(schedule);
}
