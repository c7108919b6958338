// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The most local 8-bit bytes of one message line: a longer display line is cut
// there, never in the middle of a character.
inline constexpr int MaxLineBytes = 4096;

// The longest start of the line that takes at most MaxLineBytes local 8-bit bytes.
QString cutToLineBytes(QString line);
