// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/GameWatch.h"

#include <utility>

// Reads two console answers into a look, compares it with what the previous look left behind, and
// words the joined names for a message. The watch's state moves forward part by part, so a look at
// the players alone leaves the known map index as it was.
GameLook readLook(const std::optional<QByteArray>& currentMapAnswer,
                  const std::optional<QByteArray>& playerListAnswer)
{
    GameLook look;
    if (currentMapAnswer)
        look.mapIndex = ServerAnswers::mapIndex(*currentMapAnswer);
    if (playerListAnswer)
        look.players = ServerAnswers::players(*playerListAnswer);
    return look;
}

GameNews GameWatch::look(const GameLook& look)
{
    GameNews news;
    const bool first = !std::exchange(m_looked, true);
    if (look.mapIndex) {
        // -1 is no map (the server between two): the next real one is a start.
        news.mapStarted = !first && *look.mapIndex >= 0 && look.mapIndex != m_mapIndex;
        // Stored even when it is -1, so the indexes 3, -1, 3 over three looks report a start at
        // the last one.
        m_mapIndex = look.mapIndex;
    }
    if (look.players) {
        QList<QByteArray> names;
        for (const ServerAnswers::ListedPlayer& player : *look.players) {
            if (names.contains(player.name))
                continue;
            names.append(player.name);
            // m_names still holds the previous look here; replacing it only after the loop means a
            // player who left and came back counts as joined again.
            if (!first && player.remote && !m_names.contains(player.name))
                news.joined.append(player.name);
        }
        m_names = names;
    }
    return news;
}

QByteArray joinedNames(const QList<QByteArray>& names)
{
    if (names.size() < 2)
        return names.value(0);
    QByteArray text;
    for (qsizetype i = 0; i + 1 < names.size(); ++i)
        text += (i > 0 ? ", " : "") + names.at(i);
    return text + " and " + names.constLast();
}
