// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>
#include <utility>

// The message lines that had to be changed to go out (characters the game
// cannot show, or too long for the server), so that a run warns about each
// once and not at every tick. A run holds one and clears it when it starts.
class SayNotices
{
public:
    // True the first time the line is asked about since the last clear().
    bool firstTime(const QString& line) { return !std::exchange(m_seen[line], true); }
    // The next firstTime() for the line is true again.
    void forget(const QString& line) { m_seen.remove(line); }
    void clear() { m_seen.clear(); }

private:
    QHash<QString, bool> m_seen;
};
