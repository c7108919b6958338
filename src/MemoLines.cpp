#include "MemoLines.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace {

QString cappedToLineBytes(QString line)
{
    // Quick exit for the common case: every character is at most 4 bytes.
    if (line.size() * 4 <= MaxMemoLineBytes)
        return line;
    if (line.size() > MaxMemoLineBytes)
        line.truncate(MaxMemoLineBytes);
    while (line.toLocal8Bit().size() > MaxMemoLineBytes)
        line.chop(1);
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
