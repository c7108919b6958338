// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Display-line reader: any text in a message box laid out like the main
// window's (wrapping at its width) and in one that never wrapped (never shown).
// The lines must cover the text in order without overlap (line separators
// aside, which end a display line and belong to none), each at most
// MaxMemoLineBytes bytes in the game's code page and never splitting a
// surrogate pair; text may be skipped only where a line was cut at that limit.

#include "MemoLines.h"
#include "text/GameCodePage.h"

#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Made once and never destroyed: the fuzzer ends the process with exit(), and
// tearing Qt down from static destructors crashes in its font code.
QApplication* application = nullptr;
QPlainTextEdit* wrappingMemo = nullptr; // as in the main window, shown once
QPlainTextEdit* plainMemo = nullptr;    // never shown: one display line per block

[[noreturn]] void fail(const char* what, qsizetype index)
{
    fprintf(stderr, "invariant broken at line %lld: %s\n", static_cast<long long>(index), what);
    abort();
}

QPlainTextEdit* makeMemo()
{
    auto* memo = new QPlainTextEdit;
    memo->setGeometry(15, 16, 350, 100);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    memo->setFont(font);
    return memo;
}

// Typing and pasting give whole characters only: half a surrogate pair becomes
// U+FFFD. (Two halves that the document would join, once it drops its own
// marker characters between them, are no text anybody can enter.)
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// The text of every block, one after the other: what the display lines,
// joined, must give back.
// The text of the blocks without the line separators (Shift+Enter) that end a
// display line inside a block, which are no part of any line.
QString blockTexts(const QPlainTextEdit& memo)
{
    QString joined;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        joined += block.text();
    joined.remove(QChar::LineSeparator);
    joined.remove(QChar::ParagraphSeparator);
    return joined;
}

void check(QPlainTextEdit& memo, const QString& text)
{
    memo.setPlainText(text);
    const QStringList lines = memoDisplayLines(memo);
    const QString joined = blockTexts(memo);

    // The count and single-line reads of a single-mode tick agree with the list.
    if (memoDisplayLineCount(memo) != lines.size())
        fail("line count differs from the list", lines.size());
    for (const qsizetype i :
         {qsizetype(-1), qsizetype(0), lines.size() / 2, lines.size() - 1, lines.size()}) {
        if (memoDisplayLine(memo, i) != memoLineAt(lines, i))
            fail("single line differs from the list", i);
    }

    qsizetype pos = 0;
    bool cutSeen = false; // some line before was cut at the limit
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The limit counts the bytes the line takes on the wire, in the
        // game's code page, not in the local encoding.
        const GameCodePage::Encoded wire = GameCodePage::encode(line, 2 * MaxMemoLineBytes);
        const QByteArray& bytes = wire.bytes;
        if (wire.cut || bytes.size() > MaxMemoLineBytes)
            fail("line longer than the limit", i);
        const qsizetype found = joined.indexOf(line, pos);
        if (found < 0)
            fail("line not found in the text after the one before", i);
        const qsizetype after = found + line.size();
        if (!line.isEmpty() && line.back().isHighSurrogate() && after < joined.size() &&
            joined[after].isLowSurrogate())
            fail("line ends in half a surrogate pair", i);
        if (!cutSeen && found != pos)
            fail("text skipped or repeated between two lines", i);
        pos = after;
        // A line cut at the limit leaves the rest of its display line unread;
        // from there on the lines need only come in order.
        cutSeen = cutSeen || bytes.size() > MaxMemoLineBytes - 4;
    }
    if (!cutSeen && pos != joined.size())
        fail("text after the last line", lines.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    wrappingMemo = makeMemo();
    wrappingMemo->show();
    QApplication::processEvents();
    plainMemo = makeMemo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Text as a file gives it (UTF-8) or as typing could (any characters).
    QString text;
    if (data[0] & 1) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    } else {
        std::u16string units((size - 1) / 2, u'\0');
        memcpy(units.data(), data + 1, units.size() * 2);
        text = withoutLoneSurrogates(QString::fromStdU16String(units));
    }
    check(data[0] & 2 ? *plainMemo : *wrappingMemo, text);
    // The program's event loop runs between edits; without it the document's
    // deferred clean-up piles up and looks like a leak. Posted events only, no
    // timers: the font cache's clean-up timer would make what a run covers
    // depend on the clock, and a fixed seed must cover the same each time.
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
