// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "run/MessageList.h"

// Copies the whole list by asking displayLine() for each index below lineCount(); allLines() takes
// its texts through the virtual displayLines(), so an override there serves both.
QList<DisplayLine> MessageList::displayLines() const
{
    QList<DisplayLine> lines;
    const qint32 count = lineCount();
    lines.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        lines.append(displayLine(i));
    return lines;
}

QStringList MessageList::allLines() const
{
    QStringList texts;
    for (const DisplayLine& line : displayLines())
        texts.append(line.text);
    return texts;
}
