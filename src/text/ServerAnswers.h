// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/LinePlaceholders.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <optional>

// The commands that read a Battlefield 2 server's state through its console,
// and how their answers read. The console hands each to the game engine, so
// the answers are the engine's own, in the game's code page.
enum class ServerQuery
{
    ServerName, // sv.serverName: the name, one line
    MapList,    // maplist.list: one line per map, <index>: "<map>" <mode> <size>
    CurrentMap, // maplist.currentMap: the index being played, -1 for none
    NextMap,    // admin.nextLevel: the index of the next map
    PlayerList, // admin.listPlayers: an "Id:" line and a "CD-key hash:" line per player
    MaxPlayers, // sv.maxPlayers: the player slots
};

// The command as it follows "exec ".
QByteArray queryCommand(ServerQuery query);

// The answers read; nothing when an answer is not of its command's form (an
// error text such as "rcon: unknown command", a word where a number is due).
namespace ServerAnswers {

// The name without blanks and line end around it; one line, not empty, and
// not an error text ("rcon: ...", "error: ...", "unknown command ...",
// "unknown object ...", in any case).
std::optional<QByteArray> serverName(const QByteArray& answer);
// The rotation: each map's name (between the first pair of double quotes) by
// its index. Every line that is not blank must be a map line.
std::optional<QMap<qint32, QByteArray>> mapList(const QByteArray& answer);
// A map index as decimal text, -1 included.
std::optional<qint32> mapIndex(const QByteArray& answer);
// The number of "Id:" lines; every line that is not blank must be an "Id:" or a
// "CD-key hash:" line. An empty answer is nobody.
std::optional<int> playerCount(const QByteArray& answer);
// One player of admin.listPlayers: "Id: 3 - Ann is remote ip: 10.0.0.7:52000".
// The engine adds the address only to a player who plays over the network;
// the bots a server adds (and the host of a game played on the server's own
// machine) have none.
struct ListedPlayer
{
    QByteArray name; // in the game's code page, as the engine gives it
    bool remote = false;

    friend bool operator==(const ListedPlayer&, const ListedPlayer&) = default;
};
// The players in the answer's order; of the same form as playerCount reads.
std::optional<QList<ListedPlayer>> players(const QByteArray& answer);
// A count as decimal text, not negative.
std::optional<int> count(const QByteArray& answer);

// A map's name as players read it on the loading screen: underscores as
// blanks, each word capitalised ("strike_at_karkand" -> "Strike At Karkand").
// Bytes in the game's code page, in and out.
QByteArray mapDisplayName(const QByteArray& name);

} // namespace ServerAnswers
