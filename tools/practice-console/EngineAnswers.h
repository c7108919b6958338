// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The game state the practice console reports, as its command line sets it.
struct EngineState
{
    QByteArray serverName = "Vaskel-Bellcast Practice Server";
    // The rotation: each entry "<map> <game mode> <size>" as maplist.list gives it.
    struct Map
    {
        QByteArray name;
        QByteArray mode = "gpm_cq";
        int size = 64;
    };
    QList<Map> maps{{"dalian_plant"}, {"strike_at_karkand"}, {"gulf_of_oman"}};
    int currentMap = 0;
    // Not empty: the current map read from this file at every query that needs it
    // (a map index, or a map's name in the rotation); currentMap while it is missing.
    QString currentMapFile;
    std::optional<int> nextMap; // none: the one after the current, wrapping
    QList<QByteArray> playerNames;
    // Not empty: the names, one a line, read at every admin.listPlayers; a line
    // "bot:<name>" is a bot, listed without an address.
    QString playersFile;
    int maxPlayers = 64;
    QList<QByteArray> failingQueries; // answered with failText instead
    QByteArray failText = "rcon: unknown command";
    QList<QByteArray> unansweredQueries; // never answered, not even with the 0x04
};

// What the engine answers to the exec commands that read its state
// (sv.serverName, maplist.list, maplist.currentMap, admin.nextLevel,
// admin.listPlayers, sv.maxPlayers), in the game's code page; nothing for any
// other command, which the console answers with nothing (as it does a say).
std::optional<QByteArray> engineAnswer(const EngineState& state, const QByteArray& command);

struct PracticePlayer
{
    QByteArray name;
    bool bot = false;
};

// The players as the state has them now (from the file when it names one).
QList<PracticePlayer> currentPlayers(const EngineState& state);

// The map index as the state has it now (from the file when it names one).
int currentMapIndex(const EngineState& state);
