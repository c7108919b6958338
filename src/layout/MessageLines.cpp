// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/MessageLines.h"

#include "layout/MessageLayout.h"
#include "run/LineBytes.h"
#include "system/StopRequest.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// The blocks the box makes of a plain text: it breaks at a line feed, a
// paragraph separator and the two marks of a frame.
bool endsBlock(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Lays blocks out as the message box does: its font, wrap mode and width.
class BlockLayout
{
public:
    BlockLayout() : m_font(messageBoxFont())
    {
        // The settings the box's own document has, as OffscreenMessageBox takes them.
        QTextDocument document;
        document.setDefaultFont(m_font);
        m_option = document.defaultTextOption();
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_width = MessageBoxViewportWidth - 2 * document.documentMargin();
        if (m_option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            m_width -= QFontMetricsF(m_font).horizontalAdvance(QChar(0x21B5));

        const QFontMetricsF metrics(m_font);
        for (size_t i = 0; i < m_advance.size(); ++i) {
            const auto c = char16_t(i);
            const bool plain = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c != 0xAD);
            m_advance[i] =
                plain && metrics.inFont(QChar(c)) ? metrics.horizontalAdvance(QChar(c)) : -1;
        }
    }

    // The lines of the block text[start, end), appended to lines.
    void layOut(const QString& text, qsizetype start, qsizetype end,
                std::vector<MessageLine>& lines)
    {
        const QStringView block = QStringView(text).sliced(start, end - start);
        if (block.isEmpty() || fitsOnOneLine(block)) {
            lines.push_back({qint32(start), qint32(block.size())});
            return;
        }
        const QString key = block.toString();
        auto cached = m_cache.constFind(key);
        if (cached == m_cache.constEnd()) {
            if (m_cache.size() >= MaxCachedBlocks)
                m_cache.clear();
            cached = m_cache.insert(key, layOutByQt(key));
        }
        for (const MessageLine& line : *cached)
            lines.push_back({qint32(start + line.start), line.length});
    }

private:
    static constexpr qsizetype MaxCachedBlocks = 4096;
    // Shaping can make a line a little wider than its characters' advances
    // (kerning, rounding); a line this much narrower than the width fits for sure.
    static constexpr qreal SafetyMargin = 12;

    bool fitsOnOneLine(QStringView block) const
    {
        qreal width = 0;
        for (const QChar c : block) {
            if (c.unicode() >= m_advance.size() || m_advance[c.unicode()] < 0)
                return false;
            width += m_advance[c.unicode()];
            if (width > m_width - SafetyMargin)
                return false;
        }
        return true;
    }

    // A block longer than this is laid out a piece at a time: one layout of 4
    // MiB of text takes some 200 MB, a piece of this size about 1 MB.
    static constexpr qsizetype PieceLength = 16384;

    std::vector<MessageLine> layOutByQt(const QString& block) const
    {
        if (block.size() <= 2 * PieceLength)
            return layOutPiece(block);
        // Each piece starts where a line starts and gives every line but its
        // last, which the end of the piece may have cut short; the next piece
        // starts with that line. A line is laid out from its own start either
        // way, so it breaks where it breaks in one layout of the whole block.
        std::vector<MessageLine> lines;
        qsizetype lineStart = 0;
        qsizetype length = PieceLength;
        while (lineStart < block.size()) {
            StopRequest::throwIfRequested();
            const qsizetype end = std::min(block.size(), lineStart + length);
            const std::vector<MessageLine> piece =
                layOutPiece(QStringView(block).sliced(lineStart, end - lineStart).toString());
            if (end == block.size()) {
                for (const MessageLine& line : piece)
                    lines.push_back({qint32(lineStart + line.start), line.length});
                break;
            }
            if (piece.size() < 2) {
                length *= 2; // a line as long as the piece (marks that take no room)
                continue;
            }
            for (size_t i = 0; i + 1 < piece.size(); ++i)
                lines.push_back({qint32(lineStart + piece[i].start), piece[i].length});
            lineStart += piece.back().start;
            length = PieceLength;
        }
        return lines;
    }

    std::vector<MessageLine> layOutPiece(const QString& block) const
    {
        QTextLayout layout(block, m_font);
        layout.setTextOption(m_option);
        layout.beginLayout();
        std::vector<MessageLine> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_width);
            qint32 length = line.textLength();
            // The box ends a line at a line separator and shows nothing for it.
            if (length > 0 && block[line.textStart() + length - 1] == QChar::LineSeparator)
                --length;
            lines.push_back({qint32(line.textStart()), length});
        }
        layout.endLayout();
        if (lines.empty())
            lines.push_back({0, qint32(block.size())});
        return lines;
    }

    QFont m_font;
    QTextOption m_option;
    qreal m_width = 0;
    std::array<qreal, 256> m_advance{};
    QHash<QString, std::vector<MessageLine>> m_cache;
};

} // namespace

namespace {

// Lays the blocks of text out, appending their lines and messages.
template <typename OnMessage>
void layOutBlocks(const QString& text, std::vector<MessageLine>& lines, OnMessage onMessage)
{
    BlockLayout layout;
    qsizetype start = 0;
    for (qsizetype i = 0, blocks = 0;; ++i) {
        if (i < text.size() && !endsBlock(text[i]))
            continue;
        onMessage(qint32(i), qint32(lines.size()));
        layout.layOut(text, start, i, lines);
        if (++blocks % 4096 == 0)
            StopRequest::throwIfRequested();
        if (i == text.size())
            break;
        start = i + 1;
    }
}

} // namespace

void MessageLines::setPlainText(const QString& text)
{
    m_lines.clear();
    m_firstLines.clear();
    m_text = text;
    std::vector<MessageLine> lines;
    std::vector<qint32> firstLines;
    // One line a block at least: reserved at once, so the list is never copied
    // to grow for a text of short lines.
    const auto blocks = size_t(std::count_if(m_text.cbegin(), m_text.cend(), endsBlock)) + 1;
    lines.reserve(blocks);
    firstLines.reserve(blocks);
    // Where the last two blocks end: a message's end is the next one's start
    // but for the last message kept.
    qint32 lastEnd = 0;
    qint32 endBefore = 0;
    layOutBlocks(m_text, lines, [&](qint32 end, qint32 firstLine) {
        firstLines.push_back(firstLine);
        endBefore = std::exchange(lastEnd, end);
    });
    // A last display line that is empty is not counted, nor is its message
    // when that line was all of it (a block that ends in a line separator keeps
    // its other lines).
    if (!lines.empty() && lines.back().length == 0) {
        lines.pop_back();
        if (firstLines.back() == qint32(lines.size())) {
            firstLines.pop_back();
            lastEnd = endBefore;
        }
    }
    m_lines = std::move(lines);
    m_firstLines = std::move(firstLines);
    m_lastMessageEnd = lastEnd;
}

qint32 MessageLines::lineCount() const
{
    return qint32(m_lines.size());
}

DisplayLine MessageLines::displayLine(qint64 index) const
{
    if (index < 0 || index >= qint64(m_lines.size()))
        return {};
    const MessageLine& line = m_lines[size_t(index)];
    // The message is the last whose first line is at or before this one.
    const auto first = std::upper_bound(m_firstLines.cbegin(), m_firstLines.cend(), qint32(index));
    const auto message = qint32(first - m_firstLines.cbegin()) - 1;
    return {cutToLineBytes(m_text.sliced(line.start, line.length)), message,
            qint32(index) - m_firstLines[size_t(message)]};
}

qint32 MessageLines::messageCount() const
{
    return qint32(m_firstLines.size());
}

QString MessageLines::messageText(qint32 message) const
{
    if (message < 0 || message >= qint32(m_firstLines.size()))
        return {};
    // A message begins with its first display line and ends one separator
    // before the next message begins.
    const qint32 start = m_lines[size_t(m_firstLines[size_t(message)])].start;
    const qint32 end = message + 1 < qint32(m_firstLines.size())
                           ? m_lines[size_t(m_firstLines[size_t(message) + 1])].start - 1
                           : m_lastMessageEnd;
    return m_text.sliced(start, end - start);
}

QStringList MessageLines::layOut(const QString& text) const
{
    return displayLinesOf(text);
}

QStringList displayLinesOf(const QString& text)
{
    std::vector<MessageLine> lines;
    layOutBlocks(text, lines, [](qint32, qint32) {});
    if (!lines.empty() && lines.back().length == 0)
        lines.pop_back();
    QStringList texts;
    texts.reserve(qsizetype(lines.size()));
    for (const MessageLine& line : lines)
        texts.append(cutToLineBytes(text.sliced(line.start, line.length)));
    return texts;
}
