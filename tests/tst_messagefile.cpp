// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempStartDir.h"
#include "TestMain.h"
#include "io/AtomicFile.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "text/VbError.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>

class TestMessageFile final : public QObject
{
    Q_OBJECT
private slots:
    void fileBytesToMemoText_data();
    void fileBytesToMemoText();
    void memoTextToFileBytes_data();
    void memoTextToFileBytes();

    void noFileLoadsNothing();
    void anEmptyFileAndAnEmptyBox();
    void lfOnlyFileLoadsAsTheSameLinesAndSavesAsCrLf();
    void crLfFileRoundTripsThroughTheBoxByteForByte();
    void aFileAtTheLimitLoads();
    void anOversizeFileIsRefusedByName();
    void anUnreadableFileIsReportedByName();
    void anUnwritableTargetIsReportedByName();
    void aSaveCutOffBeforeTheRenameKeepsTheOldFile();
};

namespace {

const QString MessagesName = QStringLiteral("VaskelBellcast_Messages.txt");

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VbError& error) {
        return error.text();
    }
    return {};
}

} // namespace

void TestMessageFile::fileBytesToMemoText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << "one\ntwo\n";
    QTest::newRow("LF only") << QByteArray("one\ntwo\n") << "one\ntwo\n";
    QTest::newRow("lone CR") << QByteArray("one\rtwo") << "one\ntwo";
    QTest::newRow("no break at the end") << QByteArray("one\r\ntwo") << "one\ntwo";
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb";
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << "a\n\nb";
    QTest::newRow("blank lines") << QByteArray("\r\n\r\na\n\n") << "\n\na\n\n";
    QTest::newRow("NUL ends the text") << QByteArray("one\r\ntw\0o\r\nthree", 17) << "one\ntw";
    QTest::newRow("NUL first") << QByteArray("\0one", 4) << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("non-ASCII") << QByteArray("gr\xC3\xBC\xC3\x9F dich\r\n")
                               << QString::fromUtf8("gr\xC3\xBC\xC3\x9F dich\n");
}

void TestMessageFile::fileBytesToMemoText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(messagesFromFileBytes(bytes), text);
}

void TestMessageFile::memoTextToFileBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("lines") << "one\ntwo" << QByteArray("one\r\ntwo");
    QTest::newRow("break at the end kept") << "one\ntwo\n" << QByteArray("one\r\ntwo\r\n");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("blank lines") << "\n\n" << QByteArray("\r\n\r\n");
    QTest::newRow("CR LF stays one break") << "a\r\nb" << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << "a\rb" << QByteArray("a\r\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QByteArray("a\r\nb");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QByteArray("a\r\nb");
    QTest::newRow("blanks kept") << "  a  \n\tb " << QByteArray("  a  \r\n\tb ");
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xC3\xBC\n") << QByteArray("\xC3\xBC\r\n");
}

void TestMessageFile::memoTextToFileBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(messagesToFileBytes(text), bytes);
}

void TestMessageFile::noFileLoadsNothing()
{
    TempStartDir dir;
    QVERIFY(!loadMessages().has_value());
    QVERIFY(directoryEntries(dir.path()).isEmpty());
}

void TestMessageFile::anEmptyFileAndAnEmptyBox()
{
    TempStartDir dir;
    writeBytes(MessagesPath(), "");
    const std::optional<QString> loaded = loadMessages();
    QVERIFY(loaded.has_value());
    QCOMPARE(*loaded, QString());

    writeBytes(MessagesPath(), "old\r\n");
    QPlainTextEdit memo;
    saveMessages(memo.toPlainText());
    QVERIFY(QFileInfo::exists(MessagesPath()));
    QCOMPARE(readBytes(MessagesPath()), QByteArray());
}

void TestMessageFile::lfOnlyFileLoadsAsTheSameLinesAndSavesAsCrLf()
{
    TempStartDir dir;
    writeBytes(MessagesPath(), "Welcome!\nNo spawn killing\n\nVisit example.org");

    QPlainTextEdit memo;
    memo.setPlainText(loadMessages().value());
    QCOMPARE(memo.document()->blockCount(), 4);
    QCOMPARE(memo.document()->findBlockByNumber(0).text(), QStringLiteral("Welcome!"));
    QCOMPARE(memo.document()->findBlockByNumber(1).text(), QStringLiteral("No spawn killing"));
    QCOMPARE(memo.document()->findBlockByNumber(2).text(), QString());
    QCOMPARE(memo.document()->findBlockByNumber(3).text(), QStringLiteral("Visit example.org"));

    saveMessages(memo.toPlainText());
    QCOMPARE(readBytes(MessagesPath()),
             QByteArray("Welcome!\r\nNo spawn killing\r\n\r\nVisit example.org"));
    QCOMPARE(directoryEntries(dir.path()), QStringList{MessagesName});
}

void TestMessageFile::crLfFileRoundTripsThroughTheBoxByteForByte()
{
    TempStartDir dir;
    const QByteArray file = "  first line  \r\nsecond\tline\r\n\r\nlast\r\n";
    writeBytes(MessagesPath(), file);

    QPlainTextEdit memo;
    memo.setPlainText(loadMessages().value());
    saveMessages(memo.toPlainText());
    QCOMPARE(readBytes(MessagesPath()), file);
}

void TestMessageFile::aFileAtTheLimitLoads()
{
    TempStartDir dir;
    writeBytes(MessagesPath(), QByteArray(MaxMessagesFileSize, 'x'));
    QCOMPARE(loadMessages().value().size(), qsizetype(MaxMessagesFileSize));
}

void TestMessageFile::anOversizeFileIsRefusedByName()
{
    TempStartDir dir;
    const QByteArray file(MaxMessagesFileSize + 1, 'x');
    writeBytes(MessagesPath(), file);

    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("typed and unsaved"));
    const QString error = errorOf([&] { memo.setPlainText(loadMessages().value()); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("larger than 4 MiB")), qPrintable(error));
    QCOMPARE(memo.toPlainText(), QStringLiteral("typed and unsaved"));
    QCOMPARE(readBytes(MessagesPath()), file);
}

void TestMessageFile::anUnreadableFileIsReportedByName()
{
    TempStartDir dir;
    QVERIFY(QDir(dir.path()).mkdir(MessagesName));
    const QString error = errorOf([] { loadMessages(); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read %1: ").arg(MessagesPath())),
             qPrintable(error));
}

void TestMessageFile::anUnwritableTargetIsReportedByName()
{
    TempStartDir dir;
    // As root a read-only directory is no obstacle; a directory in the file's
    // place, or a missing directory, stops everyone.
    QVERIFY(QDir(dir.path()).mkdir(MessagesName));
    QString error = errorOf([] { saveMessages(QStringLiteral("a\nb")); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY(QFileInfo(MessagesPath()).isDir());

    StartDir = dir.filePath(QStringLiteral("missing"));
    error = errorOf([] { saveMessages(QStringLiteral("a\nb")); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("No such file or directory")), qPrintable(error));
}

void TestMessageFile::aSaveCutOffBeforeTheRenameKeepsTheOldFile()
{
    TempStartDir dir;
    const QByteArray old = "old line 1\r\nold line 2";
    writeBytes(MessagesPath(), old);

    setBeforeAtomicReplaceHook([] { throw VbError(QStringLiteral("No space left on device")); });
    const QString error = errorOf([] { saveMessages(QString(100000, u'n')); });
    setBeforeAtomicReplaceHook({});

    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(MessagesPath()), old);
    QCOMPARE(directoryEntries(dir.path()), QStringList{MessagesName});
}

VB_TEST_MAIN(TestMessageFile)
#include "tst_messagefile.moc"
