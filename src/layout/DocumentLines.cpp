// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/DocumentLines.h"

#include "layout/MessageLayout.h"
#include "layout/MessageLines.h"

#include <QTextBlock>
#include <QTextDocument>

qint32 DocumentLineSource::lineCount() const
{
    return documentDisplayLineCount(m_document);
}

DisplayLine DocumentLineSource::displayLine(qint64 index) const
{
    return documentLine(m_document, index);
}

QList<DisplayLine> DocumentLineSource::displayLines() const
{
    return documentLines(m_document);
}

qint32 DocumentLineSource::messageCount() const
{
    const int blocks = m_document.blockCount();
    // A last line that is empty is no message, as it is no display line.
    return m_document.lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

QString DocumentLineSource::messageText(qint32 message) const
{
    if (message < 0 || message >= messageCount())
        return {};
    return m_document.findBlockByNumber(message).text();
}

QStringList DocumentLineSource::layOut(const QString& text) const
{
    return displayLinesOf(text);
}
