// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The most bytes of one message line, in the game's code page as the line
// goes out (GameCodePage.h): a longer display line is cut there, never in the
// middle of a character. The server takes far fewer (RconWire::MaxSayTextBytes);
// this bounds what a run holds and logs of a line.
inline constexpr int MaxLineBytes = 4096;

// The longest start of the line that takes at most MaxLineBytes bytes.
QString cutToLineBytes(QString line);
