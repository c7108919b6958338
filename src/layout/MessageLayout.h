// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/LineBytes.h"
#include "run/MessageList.h"

#include <QFont>
#include <QStringList>
#include <QTextDocument>

// How the message box lays its text out into display lines, shared by the main
// window's box and the program without a window, so that both send the same
// lines. With word wrap on, a line too long for the box's width is several
// display lines. A last display line that is empty is not counted, and each
// line is cut to at most MaxLineBytes bytes in the game's code page.

// The message box's font: Verdana, with what it does not set taken from the
// main window's font, as a control takes it from its window (the condensed
// face where DejaVu Sans stands in). The wrap depends on every bit of it.
QFont messageBoxFont();

// The width of the message box's text area: the viewport of the 350-pixel box
// beside its always-on scroll bar, in Qt's own style. Less the document margin
// on both sides, the text wraps 326 pixels wide.
inline constexpr int MessageBoxViewportWidth = 334;

// The display lines of a document laid out as the message box lays it out: by
// the box's own layout (a QPlainTextDocumentLayout) or by OffscreenMessageBox.
QStringList documentDisplayLines(const QTextDocument& document);
// The count and a single line, for a tick that sends one line: neither copies
// the text of the other lines.
qint32 documentDisplayLineCount(const QTextDocument& document);
QString documentDisplayLine(const QTextDocument& document, qint64 index);
// The same with the message each line belongs to: a block is a message.
DisplayLine documentLine(const QTextDocument& document, qint64 index);
QList<DisplayLine> documentLines(const QTextDocument& document);

// A document laid out as the main window's message box lays out its text,
// without the box: same font, margin, width, wrap mode and line breaking. Needs
// a QGuiApplication (the offscreen platform will do), not a QApplication.
class OffscreenMessageBox
{
public:
    OffscreenMessageBox();
    void setPlainText(const QString& text);
    const QTextDocument& document() const { return m_document; }

private:
    QTextDocument m_document;
};
