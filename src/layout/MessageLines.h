// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/MessageList.h"

#include <QString>
#include <vector>

// The display lines of a message list laid out as the message box lays it out
// (MessageLayout.h), without a document: 8 bytes a line (its place in the text)
// and 4 a message (its first line), so a list costs about as much as its text
// whatever its shape. A block (a message: a line of the file) that plainly fits on one line
// is not laid out, and one seen before is not laid out again.
// A display line: where it lies in the text, without a line separator that ends it.
struct MessageLine
{
    qint32 start;
    qint32 length;
};

class MessageLines final : public MessageList
{
public:
    // Lays the text out. Throws StopRequested when a stop is requested meanwhile.
    void setPlainText(const QString& text);

    qint32 lineCount() const override;
    DisplayLine displayLine(qint64 index) const override;
    bool indexable() const override { return true; }
    qint32 messageCount() const override;
    QString messageText(qint32 message) const override;
    QStringList layOut(const QString& text) const override;

private:
    QString m_text;
    std::vector<MessageLine> m_lines;
    // Each message's first display line, in order; a message starts where its
    // first line does.
    std::vector<qint32> m_firstLines;
    qint32 m_lastMessageEnd = 0;
};

// The display lines the message box makes of a text, each cut to MaxLineBytes:
// one text laid out as MessageLines lays out a list.
QStringList displayLinesOf(const QString& text);
