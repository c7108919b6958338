// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Display lines of the main window's message box at the breaks a user can put
// inside a line: the line separator that Shift+Enter stores, and the other
// Unicode line ends. A display line ends where the box shows the break, and the
// separator never reaches the server.

#include "MainWindowFixture.h"
#include "MemoLines.h"
#include "TestMain.h"
#include "Unit1.h"
#include "console/RconWire.h"

#include <QPlainTextEdit>
#include <QTextCursor>

class TestMemoLines final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void separatorsEndDisplayLines_data();
    void separatorsEndDisplayLines();
    void shiftEnterBreakNeverReachesTheServer();

private:
    std::unique_ptr<MainWindowFixture> m_window;
    QPlainTextEdit* m_memo = nullptr;
};

void TestMemoLines::init()
{
    m_window = std::make_unique<MainWindowFixture>(MainWindowOptions{.dialogs = false});
    QVERIFY(m_window->show());
    m_memo = m_window->form()->Memo1;
}

void TestMemoLines::cleanup()
{
    m_memo = nullptr;
    m_window.reset();
}

void TestMemoLines::separatorsEndDisplayLines_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("line separator") << QStringLiteral("one\u2028two")
                                    << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("line separator at the end")
        << QStringLiteral("one\u2028") << QStringList{QStringLiteral("one")};
    QTest::newRow("two line separators")
        << QStringLiteral("a\u2028\u2028b")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("line separator alone")
        << QStringLiteral("\u2028b") << QStringList{QString(), QStringLiteral("b")};
    QTest::newRow("paragraph separator")
        << QStringLiteral("one\u2029two")
        << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("line separator in the second line")
        << QStringLiteral("first\nsecond\u2028third")
        << QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    // The box shows no break at a next-line character, so neither is there a
    // display line end; the say text turns the character into a blank.
    QTest::newRow("next line, shown on one line")
        << QStringLiteral("one\u0085two") << QStringList{QStringLiteral("one\u0085two")};
}

void TestMemoLines::separatorsEndDisplayLines()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);

    QTextCursor cursor(m_memo->document());
    cursor.insertText(typed);

    QCOMPARE(memoDisplayLines(*m_memo), lines);
    QCOMPARE(memoDisplayLineCount(*m_memo), lines.size());
    for (qint64 index = -1; index <= lines.size(); ++index)
        QCOMPARE(memoDisplayLine(*m_memo, index), memoLineAt(lines, index));
    for (const QString& line : lines) {
        const QByteArray sent = RconWire::sayLine(line);
        QVERIFY2(!sent.contains("\xE2\x80\xA8") && !sent.contains("\xE2\x80\xA9") &&
                     !sent.contains("\xC2\x85"),
                 sent.constData());
    }
}

void TestMemoLines::shiftEnterBreakNeverReachesTheServer()
{
    m_memo->setFocus();
    QTest::keyClicks(m_memo, QStringLiteral("Welcome"));
    QTest::keyClick(m_memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(m_memo, QStringLiteral("Have fun"));
    // What Shift+Enter stores: one block with a line separator inside.
    QCOMPARE(m_memo->document()->blockCount(), 1);
    QVERIFY(m_memo->document()->toRawText().contains(QChar::LineSeparator));

    QCOMPARE(memoDisplayLines(*m_memo),
             (QStringList{QStringLiteral("Welcome"), QStringLiteral("Have fun")}));
    QCOMPARE(RconWire::sayLine(memoDisplayLine(*m_memo, 0)),
             QByteArray("exec game.sayall \"Server: Welcome\"\n"));
}

VB_TEST_MAIN(TestMemoLines)
#include "tst_memolines.moc"
