// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CoreSeams.h"
#include "ErrorOf.h"
#include "SystemErrorText.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "files/AtomicFile.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "text/VbError.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>

// Follows the message text from the bytes of the file into the text box and back. The first tables
// check the conversions alone: bytes to text, text to bytes, and the encoding recognised from the
// bytes. The other tests put a file in a temporary start directory, where MessagesPath() finds it,
// and run loadMessages() and saveMessages() on it, often with a real QPlainTextEdit in between,
// because the box changes line breaks itself. Failures must name the file and leave the old
// content alone. Declaring the metatype lets MessageEncoding be a column of a test table.
Q_DECLARE_METATYPE(MessageEncoding)

class TestMessageFile final : public QObject
{
    Q_OBJECT
private slots:
    void fileBytesToMemoText_data();
    void fileBytesToMemoText();
    void memoTextToFileBytes_data();
    void memoTextToFileBytes();
    void encodingIsRecognised_data();
    void encodingIsRecognised();
    void fileRoundTripsThroughTheBoxByteForByte_data();
    void fileRoundTripsThroughTheBoxByteForByte();
    void aCharacterTheFileCannotHoldSavesAsUtf8WithBom();
    void aNewFileIsUtf8();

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

// The name MessagesPath() has inside the start directory. The tests use it to put a directory in
// the file's place and to check that nothing else is left beside the file.
const QString MessagesName = QStringLiteral("VaskelBellcast_Messages.txt");

} // namespace

void TestMessageFile::fileBytesToMemoText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << "one\ntwo\n";
    QTest::newRow("LF only") << QByteArray("one\ntwo\n") << "one\ntwo\n";
    QTest::newRow("lone CR") << QByteArray("one\rtwo") << "one\ntwo";
    QTest::newRow("no break at the end") << QByteArray("one\r\ntwo") << "one\ntwo";
    // The first CR has no LF of its own and counts as a break, then CR LF is the second one: two
    // breaks with an empty line between them.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb";
    // CR LF is a pair in that order alone; LF followed by CR makes two breaks.
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << "a\n\nb";
    QTest::newRow("blank lines") << QByteArray("\r\n\r\na\n\n") << "\n\na\n\n";
    // The NUL cuts the text in the middle of a line, and the lines after it are not loaded.
    QTest::newRow("NUL ends the text") << QByteArray("one\r\ntw\0o\r\nthree", 17) << "one\ntw";
    QTest::newRow("NUL first") << QByteArray("\0one", 4) << "";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("non-ASCII") << QByteArray("gr\xC3\xBC\xC3\x9F dich\r\n")
                               << QString::fromUtf8("gr\xC3\xBC\xC3\x9F dich\n");
    // A file of the Windows program: not UTF-8, so the Windows code page.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9 \x80 5\r\n\x93Hi\x94 \x81")
                                  << QStringLiteral("Café € 5\n“Hi” \u0081");
    // The mark selects the encoding and does not show up as a character in the text.
    QTest::newRow("UTF-8 with a BOM")
        << QByteArray("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\n") << QStringLiteral("grüß\n");
    // The explicit length keeps the zero bytes, which are the high halves of the ASCII characters.
    // The last two bytes, 1A 04, are U+041A with the low byte first.
    QTest::newRow("UTF-16 LE with a BOM")
        << QByteArray("\xFF\xFEg\0\xFC\0\r\0\n\0\x1A\x04", 12) << QStringLiteral("gü\nК");
    QTest::newRow("UTF-16 BE with a BOM")
        << QByteArray("\xFE\xFF\0g\0\xFC\0\r\0\n\x04\x1A", 12) << QStringLiteral("gü\nК");
    // In UTF-16 a single zero byte is part of an ordinary character; the text ends at a whole zero
    // unit, here the third and fourth byte after the mark. The literal is split so that the "a" is
    // not read as another hex digit of \xFE.
    QTest::newRow("UTF-16: a NUL character ends the text") << QByteArray("\xFF\xFE"
                                                                         "a\0\0\0b\0",
                                                                         8)
                                                           << QStringLiteral("a");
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
    // A CR LF already in the text must not grow to CR CR LF.
    QTest::newRow("CR LF stays one break") << "a\r\nb" << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << "a\rb" << QByteArray("a\r\nb");
    // U+2029 is what QTextDocument::toRawText() puts between blocks, and U+2028 is a break inside
    // a block; both have to become CR LF when raw text is saved.
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QByteArray("a\r\nb");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QByteArray("a\r\nb");
    QTest::newRow("blanks kept") << "  a  \n\tb " << QByteArray("  a  \r\n\tb ");
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xC3\xBC\n") << QByteArray("\xC3\xBC\r\n");
}

void TestMessageFile::memoTextToFileBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The encoding is passed in, so the expected bytes are the same on all platforms, and Utf8
    // adds no mark in front.
    QCOMPARE(messagesToFileBytes(text, MessageEncoding::Utf8), bytes);
}

void TestMessageFile::encodingIsRecognised_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MessageEncoding>("encoding");

    QTest::newRow("UTF-8") << QByteArray("gr\xC3\xBC\xC3\x9F") << MessageEncoding::Utf8;
    QTest::newRow("UTF-8 with a BOM")
        << QByteArray("\xEF\xBB\xBFx") << MessageEncoding::Utf8WithBom;
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEx\0", 4) << MessageEncoding::Utf16LeWithBom;
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0x", 4) << MessageEncoding::Utf16BeWithBom;
    // FC cannot occur in UTF-8, so the bytes fall back to the legacy encoding. The expectation
    // asks legacyMessageEncoding() instead of naming one.
    QTest::newRow("not UTF-8") << QByteArray("gr\xFC\xDF") << legacyMessageEncoding();
    // C3 announces a two-byte character, but a blank follows: one broken sequence is enough to
    // rule out UTF-8.
    QTest::newRow("a UTF-8 lead byte without its follower")
        << QByteArray("\xC3 ok") << legacyMessageEncoding();
    // The FF lies behind the NUL and so outside the text; it must not turn a UTF-8 file into a
    // legacy one.
    QTest::newRow("UTF-8 up to a NUL, garbage after it")
        << QByteArray("\xC3\xBC\0\xFF", 4) << MessageEncoding::Utf8;
    // Plain ASCII gives no hint of an encoding, so the file is treated like one about to be
    // created.
    QTest::newRow("ASCII only: as a new file") << QByteArray("plain") << newMessageFileEncoding();
    QTest::newRow("empty: as a new file") << QByteArray() << newMessageFileEncoding();
}

void TestMessageFile::encodingIsRecognised()
{
    QFETCH(QByteArray, bytes);
    QFETCH(MessageEncoding, encoding);
    QCOMPARE(decodeMessageBytes(bytes).encoding, encoding);
}

void TestMessageFile::fileRoundTripsThroughTheBoxByteForByte_data()
{
    QTest::addColumn<QByteArray>("file");

    // Every byte of 0x80-0xFF, the five that Windows-1252 leaves undefined too.
    QByteArray high;
    // The counter is an int because a signed char cannot hold 0x80 to 0xFF.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high += char(byte);
    // The literals are split after \xDF and \xA7 because a hex escape takes in all hex digits that
    // follow, and "e" and "C1001" begin with one.
    QTest::newRow("Windows-1252 with umlauts") << QByteArray("Gr\xFC\xDF"
                                                             "e an alle!\r\nCaf\xE9 \x80 5\r\n\xA7"
                                                             "C1001Willkommen\r\n");
    QTest::newRow("Windows-1252, every byte above ASCII") << high + "\r\n";
    // Ends without a line break, and saving must not add one.
    QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                         "e \xE2\x82\xAC\r\n\xD0\x9A");
    QTest::newRow("UTF-8 with a BOM") << QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3\x64\xC5\xBA\r\n");
    // The last four bytes are a surrogate pair, D83D DC4D, one character in two units that must
    // come back in the same order.
    QTest::newRow("UTF-16 LE with a BOM")
        << QByteArray("\xFF\xFEG\0\xFC\0\r\0\n\0\x3D\xD8\x4D\xDC", 14);
    QTest::newRow("UTF-16 BE with a BOM") << QByteArray("\xFE\xFF\0G\0\xFC\0\r\0\n", 10);
    // A U+FEFF right after the file's own mark is text, not a second mark.
    QTest::newRow("UTF-8, a U+FEFF after the BOM") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n");
    QTest::newRow("UTF-16 LE, a U+FEFF after the BOM") << QByteArray("\xFF\xFE\xFF\xFEx\0", 6);
    QTest::newRow("UTF-16 BE, a U+FEFF after the BOM") << QByteArray("\xFE\xFF\xFE\xFF\0x", 6);
}

void TestMessageFile::fileRoundTripsThroughTheBoxByteForByte()
{
    QFETCH(QByteArray, file);
    TempStartDir dir;
    writeBytes(MessagesPath(), file);

    // As the window saves it: the raw text keeps a no-break space one.
    QPlainTextEdit memo;
    // value() throws if no file was found, so a wrong path fails here instead of comparing an
    // empty box.
    memo.setPlainText(loadMessages().value());
    // saveMessages() is given the text alone; keeping the encoding and the mark of the existing
    // file is its own task.
    saveMessages(memo.document()->toRawText());
    // Compared as spaced hex so that a failure shows the differing bytes readably.
    QCOMPARE(readBytes(MessagesPath()).toHex(' '), file.toHex(' '));
}

void TestMessageFile::aCharacterTheFileCannotHoldSavesAsUtf8WithBom()
{
    TempStartDir dir;
    writeBytes(MessagesPath(), "Gr\xFC\xDF"
                               "e\r\n");
    QPlainTextEdit memo;
    memo.setPlainText(loadMessages().value());
    QCOMPARE(memo.toPlainText(), QStringLiteral("Grüße\n"));

    // "Ł" has no byte in Windows-1252: the whole file becomes UTF-8 with a BOM.
    memo.appendPlainText(QStringLiteral("Łódź € 5"));
    saveMessages(memo.toPlainText());
    // Two line breaks stand before the new line: the break at the end of the file left an empty
    // last block, and appendPlainText() starts another one after it.
    QCOMPARE(readBytes(MessagesPath()),
             QByteArray("\xEF\xBB\xBF") + QStringLiteral("Grüße\r\n\r\nŁódź € 5").toUtf8());
    QCOMPARE(loadMessages().value(), memo.toPlainText());

    // And stays so.
    saveMessages(memo.toPlainText());
    // The text still holds characters beyond Windows-1252, and the mark written by the first save
    // must survive the second.
    QVERIFY(readBytes(MessagesPath()).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(loadMessages().value(), memo.toPlainText());
}

void TestMessageFile::aNewFileIsUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("a new file on Windows is in the ANSI code page");
#else
    TempStartDir dir;
    QCOMPARE(newMessageFileEncoding(), MessageEncoding::Utf8);
    // The last character lies outside the 16-bit range, so it is a surrogate pair in the QString
    // and four bytes in the file.
    saveMessages(QStringLiteral("Grüße\nŁódź 👍"));
    QCOMPARE(readBytes(MessagesPath()), QStringLiteral("Grüße\r\nŁódź 👍").toUtf8());
    QCOMPARE(loadMessages().value(), QStringLiteral("Grüße\nŁódź 👍"));
#endif
}

void TestMessageFile::noFileLoadsNothing()
{
    TempStartDir dir;
    // A missing file is no error but an empty optional, which a caller can tell from a file that
    // exists and is empty.
    QVERIFY(!loadMessages().has_value());
    // Looking for the file must not create it.
    QVERIFY(directoryEntries(dir.path()).isEmpty());
}

void TestMessageFile::anEmptyFileAndAnEmptyBox()
{
    TempStartDir dir;
    writeBytes(MessagesPath(), "");
    const std::optional<QString> loaded = loadMessages();
    QVERIFY(loaded.has_value());
    QCOMPARE(*loaded, QString());

    // Old content comes first, so the empty result proves that the save replaced it and did not
    // skip an empty text.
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
    // Three LFs make four blocks, the third of them empty.
    QCOMPARE(memo.document()->blockCount(), 4);
    QCOMPARE(memo.document()->findBlockByNumber(0).text(), QStringLiteral("Welcome!"));
    QCOMPARE(memo.document()->findBlockByNumber(1).text(), QStringLiteral("No spawn killing"));
    QCOMPARE(memo.document()->findBlockByNumber(2).text(), QString());
    QCOMPARE(memo.document()->findBlockByNumber(3).text(), QStringLiteral("Visit example.org"));

    saveMessages(memo.toPlainText());
    QCOMPARE(readBytes(MessagesPath()),
             QByteArray("Welcome!\r\nNo spawn killing\r\n\r\nVisit example.org"));
    // A temporary file left behind by the save would show up in this listing.
    QCOMPARE(directoryEntries(dir.path()), QStringList{MessagesName});
}

void TestMessageFile::crLfFileRoundTripsThroughTheBoxByteForByte()
{
    TempStartDir dir;
    // Blanks at both ends of a line, a tab, an empty line and a final break are what a trimming or
    // line-joining step would lose. There is no no-break space, so toPlainText() is lossless here.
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
    // One byte per character, so the length of the text equals the size of the file; the limit
    // itself is still allowed.
    QCOMPARE(loadMessages().value().size(), qsizetype(MaxMessagesFileSize));
}

void TestMessageFile::anOversizeFileIsRefusedByName()
{
    TempStartDir dir;
    const QByteArray file(MaxMessagesFileSize + 1, 'x');
    writeBytes(MessagesPath(), file);

    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("typed and unsaved"));
    // The argument is evaluated first, so the exception comes before setPlainText() runs and the
    // typed text stays in the box.
    const QString error = errorOf([&] { memo.setPlainText(loadMessages().value()); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot read %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("larger than 4 MiB")), qPrintable(error));
    QCOMPARE(memo.toPlainText(), QStringLiteral("typed and unsaved"));
    // Refusing the file must not shorten or rewrite it.
    QCOMPARE(readBytes(MessagesPath()), file);
}

void TestMessageFile::anUnreadableFileIsReportedByName()
{
    TempStartDir dir;
    // The path exists but cannot be read as a file, which has to be reported and not taken for a
    // missing file.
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
    // A failed save must not remove the directory to make room for the file.
    QVERIFY(QFileInfo(MessagesPath()).isDir());

    // MessagesPath() now points into a directory that does not exist, so the message must name the
    // new path and give the system's reason.
    setStartDir(dir.filePath(QStringLiteral("missing")));
    error = errorOf([] { saveMessages(QStringLiteral("a\nb")); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(MessagesPath())),
             qPrintable(error));
    QVERIFY2(error.contains(pathNotFoundText()), qPrintable(error));
}

void TestMessageFile::aSaveCutOffBeforeTheRenameKeepsTheOldFile()
{
    TempStartDir dir;
    const QByteArray old = "old line 1\r\nold line 2";
    writeBytes(MessagesPath(), old);

    QString error;
    {
        // The hook throws at the moment the new file would replace the old one. It lives in this
        // inner block, so it is gone before the checks below.
        const ScopedReplaceHook diskFull(
            [] { throw VbError(QStringLiteral("No space left on device")); });
        // Far longer than the old content, so a write straight into the old file could not go
        // unnoticed.
        error = errorOf([] { saveMessages(QString(100000, u'n')); });
    }

    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(MessagesPath()), old);
    // The unfinished new file must be cleaned up as well, leaving the old one alone in the
    // directory.
    QCOMPARE(directoryEntries(dir.path()), QStringList{MessagesName});
}

VB_TEST_MAIN(TestMessageFile)
#include "tst_messagefile.moc"
