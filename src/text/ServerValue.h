// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A value that came from the server (its name, a map's, a player's) as it may
// stand inside the quotes of a say command. Whoever names a server or a player
// chooses these characters, so none of them may end the quoted text or start
// a command of its own: a double quote becomes a single one, a backslash (an
// escape to some console parsers, and one before the closing quote could take
// it away) a slash, a semicolon (a command separator to some) a comma, and a
// control character or line break a blank. Everything else stays as it came.
QString sayableServerValue(const QString& value);
