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

QString displayLineText(const QTextBlock& block, int lineInBlock, int lineCount)
{
    const QString text = block.text();
    if (lineCount <= 1)
        return cappedToLineBytes(text);
    const QTextLine line = block.layout()->lineAt(lineInBlock);
    return cappedToLineBytes(text.mid(line.textStart(), line.textLength()));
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
