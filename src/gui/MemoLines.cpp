#include "gui/MemoLines.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace {

QString cappedToLineBytes(QString line)
{
    // Quick exit for the common case: every character is at most 4 bytes.
    if (line.size() * 4 <= MaxMemoLineBytes)
        return line;
    const auto bytesOf = [&line](qsizetype length) {
        return QStringView(line).first(length).toLocal8Bit().size();
    };
    // The longest start of the line that fits, found by halving: a long line
    // costs a dozen conversions at every tick, not one per character removed.
    // Every character takes at least one byte, so no more than the limit fit.
    qsizetype fits = std::min<qsizetype>(line.size(), MaxMemoLineBytes);
    if (bytesOf(fits) > MaxMemoLineBytes) {
        qsizetype tooLong = fits;
        fits = 0;
        while (tooLong - fits > 1) {
            const qsizetype middle = fits + (tooLong - fits) / 2;
            if (bytesOf(middle) <= MaxMemoLineBytes)
                fits = middle;
            else
                tooLong = middle;
        }
    }
    // Never keep half of a character that needs two UTF-16 units.
    if (fits > 0 && fits < line.size() && line[fits - 1].isHighSurrogate() &&
        line[fits].isLowSurrogate())
        --fits;
    line.truncate(fits);
    return line;
}

// The number of display lines of a block, laid out first if it is not yet.
int displayLineCount(QPlainTextDocumentLayout* layout, const QTextBlock& block)
{
    if (layout)
        layout->ensureBlockLayout(block);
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
    return cappedToLineBytes(std::move(text));
}

QPlainTextDocumentLayout* plainLayout(const QPlainTextEdit& memo)
{
    return qobject_cast<QPlainTextDocumentLayout*>(memo.document()->documentLayout());
}

} // namespace

QStringList memoDisplayLines(const QPlainTextEdit& memo)
{
    QStringList lines;
    QPlainTextDocumentLayout* layout = plainLayout(memo);
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        const int lineCount = displayLineCount(layout, block);
        for (int i = 0; i < lineCount; ++i)
            lines.append(displayLineText(block, i, lineCount));
    }

    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

qint32 memoDisplayLineCount(const QPlainTextEdit& memo)
{
    QPlainTextDocumentLayout* layout = plainLayout(memo);
    qint64 count = 0;
    QTextBlock last;
    int lastLineCount = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        lastLineCount = displayLineCount(layout, block);
        count += lastLineCount;
        last = block;
    }
    if (last.isValid() && displayLineText(last, lastLineCount - 1, lastLineCount).isEmpty())
        --count;
    return static_cast<qint32>(std::min<qint64>(count, std::numeric_limits<qint32>::max()));
}

QString memoDisplayLine(const QPlainTextEdit& memo, qint64 index)
{
    if (index < 0)
        return {};
    QPlainTextDocumentLayout* layout = plainLayout(memo);
    qint64 first = 0; // display-line number of the block's first line
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        const int lineCount = displayLineCount(layout, block);
        if (index < first + lineCount)
            return displayLineText(block, static_cast<int>(index - first), lineCount);
        first += lineCount;
    }
    return {};
}

QString memoLineAt(const QStringList& lines, qint64 index)
{
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}
