#include "MemoLines.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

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

} // namespace

QStringList memoDisplayLines(const QPlainTextEdit& memo)
{
    QStringList lines;
    QTextDocument* document = memo.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());

    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* blockLayout = block.layout();
        const int lineCount = blockLayout ? blockLayout->lineCount() : 0;
        if (lineCount <= 1) {
            lines.append(cappedToLineBytes(text));
            continue;
        }
        for (int i = 0; i < lineCount; ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            lines.append(cappedToLineBytes(text.mid(line.textStart(), line.textLength())));
        }
    }

    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString memoLineAt(const QStringList& lines, qint64 index)
{
    return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}
