// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The message list laid out without a document (MessageLines, what --headless
// broadcasts) gives the display lines of the real message box, for lines that
// plainly fit, lines near the width, blocks seen before, and blocks long
// enough to be laid out a piece at a time.

#include "MainWindowFixture.h"
#include "MemoLines.h"
#include "TestMain.h"
#include "Unit1.h"
#include "layout/DocumentLines.h"
#include "layout/MessageLines.h"

#include <QPlainTextEdit>

// Lays out each text twice, once in the shown window's Memo1 and once in a bare MessageLines, and
// requires the same display lines from both. The data function supplies one named text per row,
// and Qt Test runs the comparison once for each. The expected lines are not written down but read
// from the box at run time, so the comparison does not depend on which fonts a machine has.
class TestMessageLines final : public QObject
{
    Q_OBJECT
private slots:
    void theBoxLines_data();
    void theBoxLines();
};

void TestMessageLines::theBoxLines_data()
{
    QTest::addColumn<QString>("text");

    QString nearTheWidth;
    // Fifty-one lengths times six characters give 306 lines. Wide and narrow letters reach the
    // edge at different lengths, and the x after each run shows where a run of blanks leaves the
    // next letter.
    for (int length = 20; length <= 70; ++length) {
        for (const QChar c : {u'W', u'i', u'm', u'0', u'\u00e4', u' '})
            nearTheWidth += QString(length, c) + QStringLiteral("x\n");
    }
    QTest::newRow("lines of one letter near the width") << nearTheWidth;
    QTest::newRow("words near the width")
        << QStringLiteral("Welcome to the server, have a nice round\n").repeated(3) +
               QStringLiteral("Welcome to the server, have a nice round, no camping\n") +
               QStringLiteral("AVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAVAV To Ty Yo\n");
    QTest::newRow("empty lines, blank lines, a last empty one")
        << QStringLiteral("\n\na\n   \n\n") + QString(200, u' ') + u'\n';
    QTest::newRow("line separators") << QStringLiteral("one\u2028two\u2028\u2028three\u2028\nx");
    // The last block holds nothing but U+2028, which breaks a line inside a block without starting
    // a new one.
    QTest::newRow("a last line that is only a separator") << QStringLiteral("one\n\u2028");
    QTest::newRow("frame marks and a paragraph separator")
        << QStringLiteral("a\uFDD0b\uFDD1c\u2029d");
    QTest::newRow("tabs, soft hyphens, no-break spaces")
        << QStringLiteral("a\tb\tc\t").repeated(25) + u'\n' +
               QStringLiteral("Donau\u00adDampf\u00adSchiff\u00adFahrt ").repeated(12) + u'\n' +
               QStringLiteral("no\u00a0break\u00a0").repeated(30);
    QTest::newRow("other scripts and emoji")
        << QStringLiteral("日本語のテキスト、Ελληνικά κείμενα, 👍 ").repeated(6);
    QTest::newRow("the same long block again and again")
        << QString(QStringLiteral("word ").repeated(100) + u'\n').repeated(50);
    // 51 characters repeated 2000 times make a single block of 102000 characters without a
    // newline.
    QTest::newRow("one block laid out a piece at a time")
        << QStringLiteral("Gruss an alle, viel Spass beim Spielen heute Abend ").repeated(2000);
    QTest::newRow("one word longer than a piece") << QStringLiteral("x").repeated(40000);
}

void TestMessageLines::theBoxLines()
{
    QFETCH(QString, text);
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    QVERIFY(window.show());
    QPlainTextEdit& memo = *window.form()->Memo1;
    memo.setPlainText(text);
    const QStringList boxLines = memoDisplayLines(memo);

    MessageLines lines;
    lines.setPlainText(text);
    QCOMPARE(lines.lineCount(), boxLines.size());
    QCOMPARE(lines.allLines(), boxLines);
    QCOMPARE(lines.lineAt(-1), QString());
    QCOMPARE(lines.lineAt(boxLines.size()), QString());

    // Each line knows its message, as the box's own document has it.
    const DocumentLineSource box(*memo.document());
    QCOMPARE(lines.messageCount(), box.messageCount());
    const QList<DisplayLine> boxDisplayLines = box.displayLines();
    QCOMPARE(boxDisplayLines.size(), boxLines.size());
    for (qint32 i = 0; i < lines.lineCount(); ++i) {
        const DisplayLine line = lines.displayLine(i);
        QCOMPARE(line.message, boxDisplayLines.at(i).message);
        QCOMPARE(line.lineInMessage, boxDisplayLines.at(i).lineInMessage);
    }
    for (qint32 message = 0; message < lines.messageCount(); ++message)
        QCOMPARE(lines.messageText(message), box.messageText(message));
    // A message laid out on its own gives the lines it has in the list, but
    // for an empty last line, which only the end of the list drops.
    QList<QStringList> perMessage(lines.messageCount());
    for (qint32 i = 0; i < lines.lineCount(); ++i)
        perMessage[lines.displayLine(i).message] += lines.lineAt(i);
    for (qint32 message = 0; message < lines.messageCount() && message < 500; ++message) {
        QStringList alone = lines.layOut(lines.messageText(message));
        if (alone.size() + 1 == perMessage.at(message).size() &&
            perMessage.at(message).constLast().isEmpty())
            alone += QString();
        QCOMPARE(alone, perMessage.at(message));
    }
}

VB_TEST_MAIN(TestMessageLines)
#include "tst_messagelines.moc"
