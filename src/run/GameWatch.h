// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/ServerAnswers.h"

#include <QByteArray>
#include <QList>
#include <optional>

// One look at the game: the map index (maplist.currentMap) and the players
// (admin.listPlayers), each only when a message needs it.
struct GameLook
{
    std::optional<qint32> mapIndex;
    std::optional<QList<ServerAnswers::ListedPlayer>> players;
};

// The look as the answers read: an answer that is missing or not of its
// command's form leaves that part out (and the watch keeps what it knew).
GameLook readLook(const std::optional<QByteArray>& currentMapAnswer,
                  const std::optional<QByteArray>& playerListAnswer);

// What a look found that the look before it did not.
struct GameNews
{
    bool mapStarted = false;  // another map than at the previous look
    QList<QByteArray> joined; // players not on at the previous look, in the answer's order
};

// Tells a new map and players who joined from one look to the next. The first
// look only sets what is already there: the map played at Start is not new,
// nor is anyone who was on. Only players the engine lists with an address are
// greeted; bots have none. A name counts once however often it is listed.
class GameWatch
{
public:
    GameNews look(const GameLook& look);

private:
    bool m_looked = false;
    std::optional<qint32> m_mapIndex;
    QList<QByteArray> m_names; // everyone listed at the previous look, bots too
};

// The names as one line says them: "Ann", "Ann and Bo", "Ann, Bo and Cy".
QByteArray joinedNames(const QList<QByteArray>& names);
