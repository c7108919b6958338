// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EngineAnswers.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Builds the text that answers the exec commands reading the engine's state. engineAnswer compares
// the trimmed command with six names and, for a list or an index, calls the matching helper;
// everything comes from the EngineState passed in, and nothing is kept between calls.
// currentPlayers and currentMapIndex read their file anew at each call when the state names one,
// so a changed file shows in the next answer. A command with no answer here gives nullopt, unless
// it is among the failing queries.
QByteArray mapList(const EngineState& state)
{
    QByteArray list;
    for (qsizetype i = 0; i < state.maps.size(); ++i) {
        const EngineState::Map& map = state.maps.at(i);
        list += QByteArray::number(i) + ": \"" + map.name + "\" " + map.mode + ' ' +
                QByteArray::number(map.size) + '\n';
    }
    return list;
}

int nextMap(const EngineState& state)
{
    if (state.nextMap)
        return *state.nextMap;
    if (state.maps.isEmpty())
        return 0;
    // The empty rotation is dealt with above because the modulo would divide by zero. With three
    // maps, index 2 gives (2 + 1) % 3 = 0, and an unknown current map (-1) also gives 0, the first
    // one.
    return (currentMapIndex(state) + 1) % int(state.maps.size());
}

// One player as admin.listPlayers lists them: the Id line (its number padded
// with blanks, as the engine pads it; a remote player's address after the
// name, none for a bot) and the CD-key hash line.
QByteArray playerLines(int id, const PracticePlayer& player)
{
    const QByteArray hash = QCryptographicHash::hash(player.name, QCryptographicHash::Md5).toHex();
    QByteArray line = "Id: " + QByteArray::number(id).rightJustified(2, ' ') + " - " + player.name;
    if (!player.bot)
        line += " is remote ip: 127.0.0.1:" + QByteArray::number(50000 + id);
    return line + "\nCD-key hash: " + hash + '\n';
}

QByteArray playerList(const EngineState& state)
{
    QByteArray list;
    const QList<PracticePlayer> players = currentPlayers(state);
    for (qsizetype i = 0; i < players.size(); ++i)
        list += playerLines(int(i), players.at(i));
    return list;
}

// Keeps a file that can't be opened (nullopt) apart from an empty one: currentMapIndex falls back
// to currentMap only for the former.
std::optional<QByteArray> fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QList<PracticePlayer> currentPlayers(const EngineState& state)
{
    QList<PracticePlayer> players;
    if (state.playersFile.isEmpty()) {
        for (const QByteArray& name : state.playerNames)
            players.append({name, false});
        return players;
    }
    // Nobody is on while the file is missing.
    const std::optional<QByteArray> text = fileText(state.playersFile);
    for (const QByteArray& line : text.value_or(QByteArray()).split('\n')) {
        QByteArray name = line.trimmed();
        const bool bot = name.startsWith("bot:");
        // The second trim lets "bot: Rex" give "Rex"; a bare "bot:" leaves an empty name and is
        // dropped below.
        if (bot)
            name = name.mid(4).trimmed();
        if (!name.isEmpty())
            players.append({QString::fromUtf8(name).toLatin1(), bot});
    }
    return players;
}

int currentMapIndex(const EngineState& state)
{
    if (state.currentMapFile.isEmpty())
        return state.currentMap;
    const std::optional<QByteArray> text = fileText(state.currentMapFile);
    if (!text)
        return state.currentMap;
    const QByteArray wanted = text->trimmed();
    bool isNumber = false;
    const int index = wanted.toInt(&isNumber);
    // A number wins over a map name and is returned as it stands, without a look at the rotation's
    // length.
    if (isNumber)
        return index;
    for (qsizetype i = 0; i < state.maps.size(); ++i) {
        if (state.maps.at(i).name == wanted)
            return int(i);
    }
    return -1;
}

std::optional<QByteArray> engineAnswer(const EngineState& state, const QByteArray& command)
{
    const QByteArray name = command.trimmed();
    std::optional<QByteArray> answer;
    if (name == "sv.serverName")
        answer = state.serverName + '\n';
    else if (name == "maplist.list")
        answer = mapList(state);
    else if (name == "maplist.currentMap")
        answer = QByteArray::number(currentMapIndex(state)) + '\n';
    else if (name == "admin.nextLevel")
        answer = QByteArray::number(nextMap(state)) + '\n';
    else if (name == "admin.listPlayers")
        answer = playerList(state);
    else if (name == "sv.maxPlayers")
        answer = QByteArray::number(state.maxPlayers) + '\n';
    // Checked last so that the error text replaces an answer already built; it also serves
    // commands that have no answer above. The comparison is by exact bytes.
    if (state.failingQueries.contains(name))
        return state.failText + '\n';
    return answer;
}
