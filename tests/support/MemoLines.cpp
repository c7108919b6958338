// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoLines.h"

#include "layout/MessageLayout.h"

#include <QPlainTextEdit>

// Hands a message box's document to the layout functions and returns its display lines, and looks
// up single lines in a list already fetched.
QStringList memoDisplayLines(const QPlainTextEdit& memo)
{
    return documentDisplayLines(*memo.document());
}

qint32 memoDisplayLineCount(const QPlainTextEdit& memo)
{
    return documentDisplayLineCount(*memo.document());
}

QString memoDisplayLine(const QPlainTextEdit& memo, qint64 index)
{
    return documentDisplayLine(*memo.document(), index);
}

QString memoLineAt(const QStringList& lines, qint64 index)
{
    // An index equal to size() is already outside: two lines allow 0 and 1.
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}
