// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/LineBytes.h"

#include "text/GameCodePage.h"

QString cutToLineBytes(QString line)
{
    // The consumed count is in characters of the line, not bytes, as truncate() needs.
    line.truncate(GameCodePage::encode(line, MaxLineBytes).consumed);
    return line;
}
