// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Message file against a model built from the file's rules. The input chooses
// the message lines and how each line ends (CR LF, a lone LF, a lone CR; in the
// box also U+2028 and U+2029), perhaps a NUL with more text after it. What the
// box must show and what the file must hold are worked out from those choices
// alone: the lines joined by "\n" in the box, by CR LF on disk, nothing after a
// NUL. No code of the loader or the saver is used for it.

#include "settings/MessageFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& detail)
{
    fprintf(stderr, "model and code disagree: %s\n%s\n", what,
            detail.toPercentEncoding().constData());
    abort();
}

QString line(FuzzedDataProvider& data)
{
    // Letters, blanks, quotes, backslashes, accented and wide characters, an emoji.
    static const char16_t* const Pieces[] = {u"a", u"Z", u"7", u" ",  u"\t", u"\"",    u"\\",
                                             u"é", u"ß", u"€", u"漢", u"😀",  u"\u00a0"};
    QString text;
    for (int n = data.ConsumeIntegralInRange(0, 8); n > 0; --n)
        text += QString::fromUtf16(
            Pieces[data.ConsumeIntegralInRange<size_t>(0, std::size(Pieces) - 1)]);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    FuzzedDataProvider data(input, size);
    QStringList lines;
    for (int n = data.ConsumeIntegralInRange(1, 12); n > 0; --n)
        lines << line(data);
    const bool endsWithBreak = data.ConsumeBool();

    // Loading: the file's bytes with mixed line ends, perhaps cut by a NUL.
    static const char* const FileBreaks[] = {"\r\n", "\n", "\r"};
    QByteArray file;
    QString previousBreak;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray lineEnd = FileBreaks[data.ConsumeIntegralInRange(0, 2)];
        // A lone CR ending an empty line after a lone CR would read as one CR LF
        // with the LF of the next: keep the model's line count unambiguous.
        if (lineEnd == "\n" && previousBreak == QLatin1String("\r") && lines[i].isEmpty())
            lineEnd = "\r\n";
        file += lines[i].toUtf8();
        if (i + 1 < lines.size() || endsWithBreak) {
            file += lineEnd;
            previousBreak = QString::fromLatin1(lineEnd);
        }
    }
    QString expectedText = lines.join(u'\n') + (endsWithBreak ? QStringLiteral("\n") : QString());
    if (data.ConsumeBool()) {
        file += '\0';
        file += "after the end";
    }
    if (messagesFromFileBytes(file) != expectedText)
        fail("loading", file);

    // Saving: the box's text with any of its line breaks, on disk as CR LF.
    static const char16_t* const BoxBreaks[] = {u"\n", u"\u2028", u"\u2029", u"\r\n", u"\r"};
    QString box;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        box += lines[i];
        if (i + 1 < lines.size() || endsWithBreak) {
            QString lineEnd = QString::fromUtf16(BoxBreaks[data.ConsumeIntegralInRange(0, 4)]);
            if (lineEnd == QLatin1String("\r") && i + 1 < lines.size() && lines[i + 1].isEmpty())
                lineEnd = QStringLiteral("\n"); // as above: a lone CR before an empty line
            box += lineEnd;
        }
    }
    const QByteArray expectedFile =
        lines.join(QStringLiteral("\r\n")).toUtf8() + (endsWithBreak ? "\r\n" : "");
    if (messagesToFileBytes(box) != expectedFile)
        fail("saving", box.toUtf8());
    return 0;
}
