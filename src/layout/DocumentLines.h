// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/MessageList.h"

class QTextDocument;

// The messages of a document laid out as the message box lays it out (the
// box's own document), as the run reads them: a block is a message.
class DocumentLineSource final : public MessageList
{
public:
    explicit DocumentLineSource(const QTextDocument& document) : m_document(document) {}
    qint32 lineCount() const override;
    DisplayLine displayLine(qint64 index) const override;
    QList<DisplayLine> displayLines() const override;
    qint32 messageCount() const override;
    QString messageText(qint32 message) const override;
    // Laid out without a document, as MessageLines lays out a list: the same
    // lines the box shows (the window and --headless send the same lines).
    QStringList layOut(const QString& text) const override;

private:
    const QTextDocument& m_document;
};
