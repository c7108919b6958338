// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EngineAnswers.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Turns an EngineState into the answers to a fixed set of state queries. engineAnswer picks the
// answer by command name and leaves the longer texts to the helpers above it. The player list goes
// through currentPlayers, which takes the players file over the names in the state when a file is
// set. No answer is kept between calls, so a changed state or file shows up in the next one.
QByteArray mapList(const EngineState& state)
{
    QByteArray list;
    for (qsizetype i = 0; i < state.maps.size(); ++i) {
        const EngineState::Map& map = state.maps.at(i);
        // Numbers run from 0, as currentMap counts: the second default map gives 1:
        // "strike_at_karkand" gpm_cq 64.
        list += QByteArray::number(i) + ": \"" + map.name + "\" " + map.mode + ' ' +
                QByteArray::number(map.size) + '\n';
    }
    return list;
}

int nextMap(const EngineState& state)
{
    if (state.nextMap)
        return *state.nextMap;
    // An empty rotation must be caught here, or the modulo below would divide by zero.
    if (state.maps.isEmpty())
        return 0;
    // With three maps, current map 2 wraps to 0; a current map of -1 also gives 0.
    return (state.currentMap + 1) % int(state.maps.size());
}

// One player as admin.listPlayers lists them: the Id line (its number padded
// with blanks, as the engine pads it) and the CD-key hash line.
QByteArray playerLines(int id, const QByteArray& name)
{
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex();
    return "Id: " + QByteArray::number(id).rightJustified(2, ' ') + " - " + name +
           " is remote ip: 127.0.0.1:" + QByteArray::number(50000 + id) + "\nCD-key hash: " + hash +
           '\n';
}

QByteArray playerList(const EngineState& state)
{
    QByteArray list;
    const QList<QByteArray> players = currentPlayers(state);
    for (qsizetype i = 0; i < players.size(); ++i)
        list += playerLines(int(i), players.at(i));
    return list;
}

} // namespace

QList<QByteArray> currentPlayers(const EngineState& state)
{
    if (state.playersFile.isEmpty())
        return state.playerNames;
    // Nobody is on while the file is missing.
    QFile file(state.playersFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray name = line.trimmed();
        // Trimming also removes the CR of a CRLF file, and blank lines take up no player id.
        if (!name.isEmpty())
            names += QString::fromUtf8(name).toLatin1();
    }
    return names;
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
        answer = QByteArray::number(state.currentMap) + '\n';
    else if (name == "admin.nextLevel")
        answer = QByteArray::number(nextMap(state)) + '\n';
    else if (name == "admin.listPlayers")
        answer = playerList(state);
    else if (name == "sv.maxPlayers")
        answer = QByteArray::number(state.maxPlayers) + '\n';
    // Checked last, so that a failing query overrides a real answer and also works for a command
    // not listed above.
    if (state.failingQueries.contains(name))
        return state.failText + '\n';
    return answer;
}
