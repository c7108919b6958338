// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One display line of the message box: a piece of one message, as the box
// shows it with word wrap on.
struct DisplayLine
{
    QString text;             // without the line end, cut to MaxLineBytes
    qint32 message = -1;      // the index of its message in the list; -1 outside the list
    qint32 lineInMessage = 0; // 0 for the first display line of its message
};

// The message list a run sends: the messages as typed (one line of the message
// file each, before the wrap) and the display lines the box makes of them,
// however they were laid out (by the window's box, or without a window). The
// rotation counts display lines; a message keeps its own text, so that what is
// written into it as a whole (its placeholders) is read before the wrap.
class MessageList
{
public:
    virtual ~MessageList() = default;

    virtual qint32 lineCount() const = 0;
    // The display line at index; an empty line of no message outside the list.
    virtual DisplayLine displayLine(qint64 index) const = 0;
    // Its text; the empty text outside the list.
    QString lineAt(qint64 index) const { return displayLine(index).text; }
    // Every display line, for a pass that sends them all.
    virtual QList<DisplayLine> displayLines() const;
    // Their texts.
    QStringList allLines() const;
    // Whether displayLine() costs the same whatever the index, so that a pass
    // reads line by line instead of copying every line first.
    virtual bool indexable() const { return false; }

    virtual qint32 messageCount() const = 0;
    // The message as typed; the empty text outside the list.
    virtual QString messageText(qint32 message) const = 0;

    // The display lines the box makes of a text, laid out as the list's own
    // lines are: how a message goes out once its placeholders are filled.
    virtual QStringList layOut(const QString& text) const = 0;
};
