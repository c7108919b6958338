// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A message file the window could not show whole is never replaced: the real
// files loaded in the real window, the notice at start, then Save (with and
// without an edit) and the bytes on disk compared. A file it did show whole
// comes back from an unedited Save byte for byte, line ends aside.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

class TestUnreadMessages final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { tearDownMainWindow(); }

    void aFileNotReadWholeIsNeverReplaced_data();
    void aFileNotReadWholeIsNeverReplaced();
    void anUneditedSaveWritesTheFileBack_data();
    void anUneditedSaveWritesTheFileBack();

private:
    void pressSave() { QTest::mouseClick(m_form->Button1, Qt::LeftButton); }
};

void TestUnreadMessages::init()
{
    setUpMainWindow(MainWindowOptions{.storeInMemory = true});
    writeBytes(SettingsPath(), settingsFileText("5 minutes", "0"));
}

void TestUnreadMessages::aFileNotReadWholeIsNeverReplaced_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown"); // the box's text after the start
    QTest::addColumn<QString>("notice");

    QTest::newRow("over the size limit")
        << QByteArray("keep me\r\n").leftJustified(MaxMessagesFileSize + 2, 'x') << QString()
        << QStringLiteral("larger than 4 MiB");
    QTest::newRow("NUL in the second line")
        << QByteArray("line one\r\nline\0 two\r\nline three\r\n", 33)
        << QStringLiteral("line one\nline")
        << QStringLiteral("a NUL character after its first 14 bytes ends the text: what comes "
                          "before it is shown, the 19 bytes from it on are not");
    QTest::newRow("UTF-16 of odd length")
        << QByteArray("\xFF\xFE"
                      "a\0b\0\r\0\n\0c\0\x41",
                      13)
        << QStringLiteral("ab\nc") << QStringLiteral("its last byte is half of a UTF-16 character");
    QTest::newRow("UTF-8 with a byte-order mark and a byte that is no character")
        << QByteArray("\xEF\xBB\xBFGr\xFC\xDF\x65\r\n") << QStringLiteral("Gr\uFFFD\uFFFDe\n")
        << QStringLiteral("not valid UTF-8 with a byte-order mark");
    QTest::newRow("a frame mark the box takes for a line break")
        << QByteArray("one\xEF\xB7\x90two") << QStringLiteral("one\ntwo")
        << QStringLiteral("U+FDD0 or U+FDD1");
}

void TestUnreadMessages::aFileNotReadWholeIsNeverReplaced()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    writeBytes(MessagesPath(), file);

    // At the start: one notice, naming the file, saying what was not shown.
    QVERIFY(show());
    QCOMPARE(m_boxes->texts.size(), 1);
    const QString startNotice = m_boxes->texts.takeFirst();
    QVERIFY2(startNotice.contains(MessagesPath()), qPrintable(startNotice));
    QVERIFY2(startNotice.contains(notice), qPrintable(startNotice));
    QVERIFY2(startNotice.contains(saveKeepsTheFileText()), qPrintable(startNotice));
    QCOMPARE(m_form->Memo1->document()->toRawText(), QString(shown).replace(u'\n', u'\u2029'));

    // A Save to store a new interval, the list untouched: the interval is
    // stored, the message file refused by name and left as it was.
    m_form->ComboBox1->setCurrentIndex(0);
    pressSave();
    QCOMPARE(m_boxes->texts.size(), 1);
    const QString refusal = m_boxes->texts.takeFirst();
    QVERIFY2(refusal.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
             qPrintable(refusal));
    QCOMPARE(readBytes(MessagesPath()), file);
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("1 minute"));

    // An edited list is refused the same way.
    m_form->Memo1->appendPlainText(QStringLiteral("typed"));
    pressSave();
    QCOMPARE(m_boxes->texts.size(), 1);
    m_boxes->texts.clear();
    QCOMPARE(readBytes(MessagesPath()), file);

    // Once the file is moved away, Save writes the list as the box holds it.
    const QString keptAside = MessagesPath() + QStringLiteral(".mine");
    QVERIFY(QFile::rename(MessagesPath(), keptAside));
    pressSave();
    QCOMPARE(m_boxes->texts, QStringList());
    QCOMPARE(readBytes(keptAside), file);
    QCOMPARE(loadMessages().value_or(QString()), m_form->Memo1->toPlainText());
}

void TestUnreadMessages::anUneditedSaveWritesTheFileBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("Windows-1252, LF line ends")
        << QByteArray("Gr\xFC\xDF"
                      "e\n\x80 5\n\x81\x8D\x8F\x90\x9D\n")
        << QByteArray("Gr\xFC\xDF"
                      "e\r\n\x80 5\r\n\x81\x8D\x8F\x90\x9D\r\n");
    QTest::newRow("UTF-16 big-endian, lone CR, no break at the end")
        << QByteArray("\xFE\xFF\0a\0\r\xD8\x3D\xDE\x00\0\r\0\r\0z", 16)
        << QByteArray("\xFE\xFF\0a\0\r\0\n\xD8\x3D\xDE\x00\0\r\0\n\0\r\0\n\0z", 22);
    QTest::newRow("UTF-16 with a lone surrogate")
        << QByteArray("\xFE\xFF\0a\xD8\x00\0b", 8) << QByteArray("\xFE\xFF\0a\xD8\x00\0b", 8);
    QTest::newRow("UTF-8 with a byte-order mark, a second one inside, a no-break space")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFone\xC2\xA0two\r\n\r\n")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFone\xC2\xA0two\r\n\r\n");
    QTest::newRow("UTF-8, tabs and control characters kept")
        << QByteArray("a\tb\x01\x1B[1m\xC3\xA9\r\n") << QByteArray("a\tb\x01\x1B[1m\xC3\xA9\r\n");
}

void TestUnreadMessages::anUneditedSaveWritesTheFileBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    writeBytes(MessagesPath(), file);

    QVERIFY(show());
    QCOMPARE(m_boxes->texts, QStringList());
    pressSave();
    QCOMPARE(m_boxes->texts, QStringList());
    QCOMPARE(readBytes(MessagesPath()), saved);
}

VB_TEST_MAIN(TestUnreadMessages)
#include "tst_unreadmessages.moc"
