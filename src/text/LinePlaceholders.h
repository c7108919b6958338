// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The names a message line may hold in braces, filled in when the line is
// sent: what the server says of itself and the local clock.
enum class Placeholder
{
    Server,     // {server}: the server's name
    Map,        // {map}: the map being played
    NextMap,    // {nextmap}: the map after it
    Players,    // {players}: how many players are on
    MaxPlayers, // {maxplayers}: the player slots
    Time,       // {time}: HH:MM, 24-hour, local
    Date,       // {date}: YYYY-MM-DD, local
};

// "{map}" and the like, in lower case.
QString placeholderToken(Placeholder placeholder);

// A piece of a line: text as typed, or a placeholder.
struct LinePart
{
    QString text; // the literal text; empty for a placeholder
    std::optional<Placeholder> placeholder;

    friend bool operator==(const LinePart&, const LinePart&) = default;
};

// The line cut into literal text and placeholders. Names match without regard
// to case ({MAP} is {map}); "{{" and "}}" stand for "{" and "}"; anything else
// in braces ({foo}, "{ map }", a lone brace) is literal text as typed.
// Neighbouring literal pieces are joined.
QList<LinePart> parseLine(const QString& line);

// The line with each placeholder replaced by its value.
QString filledLine(const QList<LinePart>& parts,
                   const std::function<QString(Placeholder)>& valueOf);
