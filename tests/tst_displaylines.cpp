// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The display lines the broadcast reads from the message box: the lines as the
// box shows them, wrapped at its width.

#include "MainWindowFixture.h"
#include "MemoLines.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/Paths.h"

#include <QFontMetrics>
#include <QPlainTextEdit>

class TestDisplayLines final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init() { setUpMainWindow(); }
    void cleanup() { tearDownMainWindow(); }

    void displayLines_data();
    void displayLines();
};

void TestDisplayLines::displayLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const QString longMessage =
        QStringLiteral("Welcome to the server - no spawn killing, no team killing, respect the "
                       "admins and have a good round");
    QTest::newRow("empty box") << QString() << QStringList();
    QTest::newRow("one line") << QStringLiteral("hello") << QStringList{QStringLiteral("hello")};
    QTest::newRow("trailing empty line not counted")
        << QStringLiteral("a\nb\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("empty line inside counted")
        << QStringLiteral("a\n\nb")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("long message wraps") << longMessage + QStringLiteral("\nshort")
                                        << QStringList{longMessage, QStringLiteral("short")};
}

void TestDisplayLines::displayLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    // The box wraps only once it has been shown.
    QVERIFY(show());
    m_form->Memo1->setPlainText(text);

    const QStringList display = memoDisplayLines(*m_form->Memo1);
    // A single-mode tick reads the count and the line due without the whole list.
    QCOMPARE(memoDisplayLineCount(*m_form->Memo1), display.size());
    for (qint64 index = -1; index <= display.size(); ++index)
        QCOMPARE(memoDisplayLine(*m_form->Memo1, index), memoLineAt(display, index));
    if (text.startsWith(QStringLiteral("Welcome"))) {
        // Several display lines that together give the message back, each fitting the box.
        QVERIFY2(display.size() >= 3, qPrintable(display.join(u'|')));
        QCOMPARE(display.last(), lines.last());
        QCOMPARE(display.mid(0, display.size() - 1).join(QString()), lines.first());
        const QFontMetrics metrics(m_form->Memo1->font());
        for (const QString& line : display)
            QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= m_form->Memo1->width());
        // Many more lines bring no scroll bar that would change the wrapping.
        m_form->Memo1->setPlainText(text + QStringLiteral("\nx").repeated(30));
        QCOMPARE(memoDisplayLines(*m_form->Memo1).mid(0, display.size()), display);
    } else {
        QCOMPARE(display, lines);
    }
}

VB_TEST_MAIN(TestDisplayLines)
#include "tst_displaylines.moc"
