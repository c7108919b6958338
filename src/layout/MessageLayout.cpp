// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/MessageLayout.h"

#include "layout/DesignFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace {

// The offscreen box's document layout. The box lays every block out itself
// (OffscreenMessageBox::setPlainText), so this one lays out nothing and only
// answers from the lines that are there. The window's own layout,
// QPlainTextDocumentLayout, is a class of Qt Widgets, which --headless must
// not load.
class LaidOutByTheBox final : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;

    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        const QTextLayout* layout = block.layout();
        return layout ? layout->boundingRect() : QRectF();
    }

protected:
    void documentChanged(int, int, int) override {}
};

// The number of display lines of a block, laid out first if it is not yet. The
// message box's layout lays a block out lazily, when it is first asked for its
// bounding rectangle.
int displayLineCount(const QAbstractTextDocumentLayout* layout, const QTextBlock& block)
{
    if (layout)
        layout->blockBoundingRect(block);
    const QTextLayout* blockLayout = block.layout();
    return blockLayout ? std::max(1, blockLayout->lineCount()) : 1;
}

// The characters at which the box breaks a line within a block. A next-line
// character (U+0085) is not one: the box shows none there, and the say text
// turns it into a blank like any control character.
bool isLineEnd(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString displayLineText(const QTextBlock& block, int lineInBlock, int lineCount)
{
    QString text = block.text();
    if (lineCount > 1) {
        const QTextLine line = block.layout()->lineAt(lineInBlock);
        text = text.mid(line.textStart(), line.textLength());
    }
    // The box ends a line at a line separator (Shift+Enter stores one) and shows
    // nothing for it; the layout counts it as the last character of the line.
    // It is no part of the message and must not reach the server.
    if (!text.isEmpty() && isLineEnd(text.back()))
        text.chop(1);
    return cutToLineBytes(std::move(text));
}

} // namespace

QFont messageBoxFont()
{
    return Look::verdana().resolve(Look::mainWindowFont());
}

QStringList documentDisplayLines(const QTextDocument& document)
{
    QStringList texts;
    for (const DisplayLine& line : documentLines(document))
        texts.append(line.text);
    return texts;
}

QList<DisplayLine> documentLines(const QTextDocument& document)
{
    QList<DisplayLine> lines;
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int lineCount = displayLineCount(layout, block);
        for (int i = 0; i < lineCount; ++i)
            lines.append({displayLineText(block, i, lineCount), block.blockNumber(), i});
    }
    if (!lines.isEmpty() && lines.constLast().text.isEmpty())
        lines.removeLast();
    return lines;
}

qint32 documentDisplayLineCount(const QTextDocument& document)
{
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    qint64 count = 0;
    QTextBlock last;
    int lastLineCount = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lastLineCount = displayLineCount(layout, block);
        count += lastLineCount;
        last = block;
    }
    if (last.isValid() && displayLineText(last, lastLineCount - 1, lastLineCount).isEmpty())
        --count;
    return static_cast<qint32>(std::min<qint64>(count, std::numeric_limits<qint32>::max()));
}

QString documentDisplayLine(const QTextDocument& document, qint64 index)
{
    return documentLine(document, index).text;
}

DisplayLine documentLine(const QTextDocument& document, qint64 index)
{
    if (index < 0)
        return {};
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    qint64 first = 0; // display-line number of the block's first line
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int lineCount = displayLineCount(layout, block);
        if (index < first + lineCount) {
            const auto inBlock = static_cast<int>(index - first);
            return {displayLineText(block, inBlock, lineCount), block.blockNumber(), inBlock};
        }
        first += lineCount;
    }
    return {};
}

OffscreenMessageBox::OffscreenMessageBox()
{
    // The settings the message box (a QPlainTextEdit) gives its own document.
    m_document.setDocumentLayout(new LaidOutByTheBox(&m_document));
    m_document.setDefaultFont(messageBoxFont());
    QTextOption option = m_document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
}

void OffscreenMessageBox::setPlainText(const QString& text)
{
    m_document.setPlainText(text);
    // The box's layout takes its width from the box alone, so every block is
    // laid out here at that width, line by line as the layout does it. A laid
    // out block is kept: the layout only lays out blocks that have no lines.
    const QTextOption option = m_document.defaultTextOption();
    const qreal margin = m_document.documentMargin();
    qreal width = MessageBoxViewportWidth - 2 * margin;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        width -= QFontMetricsF(m_document.defaultFont()).horizontalAdvance(QChar(0x21B5));
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        layout->setTextOption(option);
        layout->beginLayout();
        qreal height = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(margin, height));
            height += line.height();
        }
        layout->endLayout();
    }
}
