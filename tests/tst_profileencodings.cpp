// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Hand-edited settings files that the platform's profile functions read: line
// ends of old editors, UTF-16 and UTF-8 files with a byte-order mark, a NUL
// that ends a value, DOS end-of-file marks and other blanks, a section that
// appears twice. Read as those functions do, and written back whole, in the
// file's own encoding, never appended to as if the file were one long line.

#include "TempStartDir.h"
#include "settings/ProfileFile.h"

#include <QTest>

namespace {

const QString Login = QStringLiteral("Login");
const QString HostIP = QStringLiteral("Host-IP");
// Read before and after each write in writeBack, to show that changing Host-IP leaves its
// neighbour alone.
const QString RconPort = QStringLiteral("RCON-Port");
// No test file holds this text, so a key that is not found can be told from one that is present
// and empty.
const QString Default = QStringLiteral("<default>");

// Puts the low byte of each code unit first: the euro sign U+20AC becomes AC 20. QByteArray(1, c)
// builds a one-byte array even when the byte is 0, as the high byte of each ASCII letter is.
QByteArray utf16LE(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

// The same with the high byte first, so U+20AC becomes 20 AC.
QByteArray utf16BE(const QString& text)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text)
        bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    return bytes;
}

QByteArray utf8WithMark(const QString& text)
{
    return "\xEF\xBB\xBF" + text.toUtf8();
}

} // namespace

// Qt Test runs each _data slot first, then the slot of the same name once for each row it added.
class TestProfileEncodings final : public QObject
{
    Q_OBJECT
private slots:
    void readRules_data();
    void readRules();
    void writeBack_data();
    void writeBack();
};

void TestProfileEncodings::readRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    // Beyond ASCII on purpose: the u umlaut takes two bytes in UTF-8 and the euro sign three, so
    // reading the bytes as single characters would not give this text back.
    const QString zurich = QStringLiteral("Z\u00fcrich \u20ac");

    QTest::newRow("lone CR") << QByteArray("[Login]\rHost-IP=cr\r") << "cr";
    // The last line has no line end and its value still counts; Host-IP=no stands in the wrong
    // section and must not be found.
    QTest::newRow("lone CR, another section first")
        << QByteArray("[Other]\rHost-IP=no\r[Login]\rHost-IP=cr") << "cr";
    QTest::newRow("CR, LF and CR LF mixed")
        << QByteArray("[Other]\r\nHost-IP=no\n[Login]\rRCON-Port=1\r\nHost-IP=mixed\n") << "mixed";
    QTest::newRow("CR CR LF") << QByteArray("[Login]\r\r\nHost-IP=x\r\n") << "x";
    QTest::newRow("UTF-16 LE with byte-order mark")
        << utf16LE("[Login]\r\nHost-IP=" + zurich + "\r\n") << zurich;
    QTest::newRow("UTF-16 BE with byte-order mark")
        << utf16BE("[Other]\r\nHost-IP=no\r\n[Login]\r\nHost-IP=" + zurich) << zurich;
    QTest::newRow("UTF-16 LE with lone CR")
        << utf16LE(QStringLiteral("[Login]\rHost-IP= 'quoted' \r")) << "quoted";
    // The first [Login] is empty, and the search must still not go on to the second.
    QTest::newRow("UTF-16 LE, duplicate section")
        << utf16LE(QStringLiteral("[Login]\r\n[Login]\r\nHost-IP=second\r\n")) << Default;
    QTest::newRow("UTF-8 with byte-order mark")
        << utf8WithMark("[Login]\r\nHost-IP=" + zurich + "\r\n") << zurich;
    // The length is given because a QByteArray made from a plain C string would stop at the NUL.
    // Here it is 9 bytes for the section line, 8 for the key and =, 8 for the address, 1 for the
    // NUL, 4 for junk and 2 for CR LF: 32. Change the text and the count must change too.
    QTest::newRow("NUL ends the value")
        << QByteArray("[Login]\r\nHost-IP=10.0.0.1\0junk\r\n", 32) << "10.0.0.1";
    QTest::newRow("NUL after blanks")
        << QByteArray("[Login]\r\nHost-IP= 10.0.0.1 \0 rest\r\n", 35) << "10.0.0.1";
    // Expects an empty string and not the default: the key exists, though nothing stands before
    // its NUL.
    QTest::newRow("NUL first: present and empty")
        << QByteArray("[Login]\r\nHost-IP=\0x\r\n", 21) << "";
    QTest::newRow("NUL in UTF-16")
        << utf16LE(QString::fromUtf16(u"[Login]\nHost-IP=ab\0cd\n", 22)) << "ab";
    QTest::newRow("Ctrl-Z around the value")
        << QByteArray("[Login]\r\nHost-IP=\x1a 10.0.0.1\x1a\r\n") << "10.0.0.1";
    QTest::newRow("vertical tab and form feed around the value")
        << QByteArray("[Login]\r\nHost-IP=\v\f10.0.0.1\f\v\r\n") << "10.0.0.1";
    // The quotes come off only if the form feeds around them are removed first.
    QTest::newRow("quotes inside form feeds")
        << QByteArray("[Login]\r\nHost-IP=\f'x y'\f\r\n") << "x y";
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and b is one.
    QTest::newRow("Ctrl-Z kept inside the value") << QByteArray("[Login]\r\nHost-IP=a\x1a"
                                                                "b\r\n")
                                                  << "a\x1a"
                                                     "b";
    QTest::newRow("Ctrl-Z ends the file") << QByteArray("[Login]\r\nHost-IP=a\r\n\x1a") << "a";
    QTest::newRow("Ctrl-Z around names")
        << QByteArray("\x1a[Login]\x1a\r\n\vHost-IP\f=named\r\n") << "named";
    QTest::newRow("duplicate section: a key only in the second is not found")
        << QByteArray("[Login]\r\nRCON-Port=1\r\n[Bellcast]\r\n[login]\r\nHost-IP=later\r\n")
        << Default;
    QTest::newRow("duplicate section: the first one's value")
        << QByteArray("[Login]\r\nHost-IP=first\r\n[LOGIN]\r\nHost-IP=second\r\n") << "first";
}

// Writes the row's bytes unchanged to a new file and reads one key from it, so no row sees what
// another left behind.
void TestProfileEncodings::readRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    writeBytes(path, file);
    QCOMPARE(ProfileFile(path).ReadString(Login, HostIP, Default), expected);
}

void TestProfileEncodings::writeBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QString zurich = QStringLiteral("Z\u00fcrich");

    QTest::newRow("lone CR: replaced in place, every line end CR LF")
        << QByteArray("; mine\r[Login]\rHost-IP=old\rRCON-Port=1\r") << "new"
        << QByteArray("; mine\r\n[Login]\r\nHost-IP=new\r\nRCON-Port=1\r\n");
    // The new key goes before the next section's header. Multi=1, the last line, had no line end
    // and gets none.
    QTest::newRow("lone CR: a new key at the end of its section")
        << QByteArray("[Login]\rRCON-Port=1\r[Bellcast]\rMulti=1") << "new"
        << QByteArray("[Login]\r\nRCON-Port=1\r\nHost-IP=new\r\n[Bellcast]\r\nMulti=1");
    QTest::newRow("mixed: LF and CR LF lines kept, lone CR ended with CR LF")
        << QByteArray("[Login]\rRCON-Port=1\nHost-IP=old\r\n; end\n") << "new"
        << QByteArray("[Login]\r\nRCON-Port=1\nHost-IP=new\r\n; end\n");
    QTest::newRow("UTF-16 LE stays UTF-16 LE")
        << utf16LE("[Login]\r\nHost-IP=old\r\n; " + zurich + "\r\n") << zurich
        << utf16LE("[Login]\r\nHost-IP=" + zurich + "\r\n; " + zurich + "\r\n");
    // Here the unfinished last line does need a CR LF, or the new header would be joined to
    // Multi=1.
    QTest::newRow("UTF-16 LE: a new section")
        << utf16LE(QStringLiteral("[Bellcast]\r\nMulti=1")) << "new"
        << utf16LE(QStringLiteral("[Bellcast]\r\nMulti=1\r\n[Login]\r\nHost-IP=new\r\n"));
    QTest::newRow("UTF-16 BE with lone CR")
        << utf16BE(QStringLiteral("[Login]\rHost-IP=old\r[Bellcast]\rMulti=1\r")) << zurich
        << utf16BE("[Login]\r\nHost-IP=" + zurich + "\r\n[Bellcast]\r\nMulti=1\r\n");
    QTest::newRow("UTF-8 with byte-order mark")
        << utf8WithMark(QStringLiteral("[Login]\r\nRCON-Port=1\r\n")) << zurich
        << utf8WithMark("[Login]\r\nRCON-Port=1\r\nHost-IP=" + zurich + "\r\n");
    // The second section keeps its own Host-IP, which reading never reaches.
    QTest::newRow("duplicate section: written into the first")
        << QByteArray("[Login]\r\nRCON-Port=1\r\n[Login]\r\nHost-IP=second\r\n") << "new"
        << QByteArray("[Login]\r\nRCON-Port=1\r\nHost-IP=new\r\n[Login]\r\nHost-IP=second\r\n");
    // The NUL and tail go with the old value, while the NUL on the untouched last line stays. Four
    // lone CRs each gain an LF and five bytes are dropped, so 53 bytes become 52.
    QTest::newRow("unknown lines, NUL and Ctrl-Z survive")
        << QByteArray("garbage line\r[Login]\r\x1a\rHost-IP=old\0tail\rRCON-Port=1\0x", 53) << "new"
        << QByteArray("garbage line\r\n[Login]\r\n\x1a\r\nHost-IP=new\r\nRCON-Port=1\0x", 52);
}

void TestProfileEncodings::writeBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    writeBytes(path, before);
    ProfileFile file(path);
    // Rows without this key give the default here, and must give it again after the write.
    const QString portBefore = file.ReadString(Login, RconPort, Default);
    file.WriteString(Login, HostIP, value);
    // Compares raw bytes, since reading the value back would not show a changed encoding, mark or
    // line end.
    QCOMPARE(readBytes(path), after);
    QCOMPARE(file.ReadString(Login, HostIP, Default), value);
    QCOMPARE(file.ReadString(Login, RconPort, Default), portBefore);
}

QTEST_GUILESS_MAIN(TestProfileEncodings)
#include "tst_profileencodings.moc"
