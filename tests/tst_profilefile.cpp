// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProfileFileWrites.h"
#include "SystemErrorText.h"
#include "TempStartDir.h"
#include "settings/ProfileFile.h"
#include "text/PieceDecoding.h"
#include "text/VbError.h"

#include <QTest>

// Pins down how ProfileFile reads and writes INI text, down to the single byte. QTest runs a slot
// once for each row that its "_data" partner adds, so the column names there and the QFETCH names
// here must agree. Each test works in a directory of its own, puts raw bytes on disk where it
// needs a file, and goes through a ProfileFile on that path. Write tests mostly check twice: the
// bytes left on disk, and what the same object then reads back. Failing writes must throw VbError
// and leave the directory as it was.
class TestProfileFile final : public QObject
{
    Q_OBJECT
private slots:
    void readString_data();
    void readString();
    void readBool_data();
    void readBool();
    void readingAMissingFileGivesTheDefaults();

    void write_data();
    void write();
    void duplicateKeysTheFirstIsReplacedAndReadBack();
    void deleteKeyRemovesEveryOccurrence();
    void deleteKeyOnAMissingFileCreatesNothing();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void writtenKeysReadBack_data();
    void writtenKeysReadBack();
    void valuesThatWouldBreakTheFileAreRefused();
    void writeFailuresNameTheFile_data();
    void writeFailuresNameTheFile();
};

namespace {

const QString Login = QStringLiteral("Login");
const QString HostIP = QStringLiteral("Host-IP");
// Stands for "not found". No test file holds this text, so a result equal to it can only be the
// fallback, which keeps a missing key apart from a key whose value is empty.
const QString Default = QStringLiteral("<default>");

} // namespace

// Each row gives a whole file and what Host-IP in [Login] must read as. Expecting Default means
// the key must not be found; expecting "" means it is found and empty.
void TestProfileFile::readString_data()
{
    // Bytes rather than text, so that line ends, marks and encodings reach the disk exactly as
    // written here. QTest stores a bare literal as QString, so values for this column need the
    // explicit QByteArray.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    const QByteArray longValue(3000, 'v');
    // Reading gives at most 2047 characters of a value; of the 3000 written, the last 953 are
    // dropped.
    const QString cut(2047, u'v');

    QTest::newRow("plain") << QByteArray("[Login]\r\nHost-IP=10.0.0.1\r\n") << "10.0.0.1";
    QTest::newRow("missing key") << QByteArray("[Login]\r\nRCON-Port=1\r\n") << Default;
    QTest::newRow("missing section") << QByteArray("[Bellcast]\r\nHost-IP=1\r\n") << Default;
    QTest::newRow("empty file") << QByteArray() << Default;
    // A key that is present with nothing after "=" gives the empty string, not the default.
    QTest::newRow("empty value") << QByteArray("[Login]\r\nHost-IP=\r\n") << "";
    QTest::newRow("blanks only") << QByteArray("[Login]\r\nHost-IP= \t \r\n") << "";
    QTest::newRow("blanks around")
        << QByteArray("[Login]\r\nHost-IP = \t 1.2.3.4 \t\r\n") << "1.2.3.4";
    QTest::newRow("blanks inside kept") << QByteArray("[Login]\r\nHost-IP=a  b\r\n") << "a  b";
    QTest::newRow("single quotes") << QByteArray("[Login]\r\nHost-IP='x'\r\n") << "x";
    QTest::newRow("double quotes") << QByteArray("[Login]\r\nHost-IP=\"x\"\r\n") << "x";
    // Order matters here: the outer blanks go first, which brings the quotes to the ends, then the
    // quotes go. The value is not trimmed again, so "  ' x '  " becomes "' x '" and then " x ".
    QTest::newRow("blanks inside quotes kept")
        << QByteArray("[Login]\r\nHost-IP=  ' x '  \r\n") << " x ";
    QTest::newRow("empty quotes") << QByteArray("[Login]\r\nHost-IP=\"\"\r\n") << "";
    // Only the outermost pair is taken off: ''x'' gives 'x'.
    QTest::newRow("one pair only") << QByteArray("[Login]\r\nHost-IP=''x''\r\n") << "'x'";
    QTest::newRow("opening quote only") << QByteArray("[Login]\r\nHost-IP='x\r\n") << "'x";
    QTest::newRow("closing quote only") << QByteArray("[Login]\r\nHost-IP=x\"\r\n") << "x\"";
    QTest::newRow("mismatched quotes") << QByteArray("[Login]\r\nHost-IP='x\"\r\n") << "'x\"";
    // One quote is both the first and the last character, but it is no pair. Stripping must ask
    // for at least two characters, or this value would be lost.
    QTest::newRow("lone quote") << QByteArray("[Login]\r\nHost-IP=\"\r\n") << "\"";
    // The line splits at its first "=", and later ones belong to the value.
    QTest::newRow("equals in value") << QByteArray("[Login]\r\nHost-IP=a=b\r\n") << "a=b";
    QTest::newRow("mixed-case names")
        << QByteArray("[lOGIN]\r\nhOST-ip=10.0.0.2\r\n") << "10.0.0.2";
    QTest::newRow("blanks around names")
        << QByteArray("  [ Login ]  \r\n  Host-IP  =10.0.0.3\r\n") << "10.0.0.3";
    QTest::newRow("LF only") << QByteArray("[Other]\nHost-IP=no\n[Login]\nHost-IP=lf\n") << "lf";
    QTest::newRow("no line end at the end") << QByteArray("[Login]\r\nHost-IP=last") << "last";
    QTest::newRow("duplicate keys: first wins")
        << QByteArray("[Login]\r\nHost-IP=first\r\nHost-IP=second\r\n") << "first";
    // The search ends with the first [Login] section. That one has no Host-IP, so the default
    // comes back although a later [Login] holds the key.
    QTest::newRow("repeated section: only the first counts")
        << QByteArray("[Login]\r\nRCON-Port=1\r\n[Bellcast]\r\n[Login]\r\nHost-IP=later\r\n")
        << Default;
    QTest::newRow("key before any section")
        << QByteArray("Host-IP=nowhere\r\n[Login]\r\nRCON-Port=1\r\n") << Default;
    QTest::newRow("key of another section")
        << QByteArray("[Login]\r\n[Bellcast]\r\nHost-IP=elsewhere\r\n") << Default;
    QTest::newRow("comment line") << QByteArray("[Login]\r\n;Host-IP=commented\r\n") << Default;
    // A line that begins with "[" ends the section before it even when the closing bracket is
    // missing, so the Host-IP below it no longer counts as a key of the first [Login].
    QTest::newRow("header without bracket ends the section")
        << QByteArray("[Login]\r\nRCON-Port=1\r\n[Login\r\nHost-IP=broken\r\n") << Default;
    // The mark at the start of the file has to be skipped, or the first line would not begin with
    // "[" and the section would be missed.
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBF[Login]\r\nHost-IP=bom\r\n") << "bom";
    QTest::newRow("3000 characters cut to 2047")
        << QByteArray("[Login]\r\nHost-IP=" + longValue + "\r\n") << cut;
    // The quotes are removed before the cut. Cutting first would leave the opening quote and 2046
    // letters, with no closing quote to pair it with.
    QTest::newRow("quoted 3000 characters")
        << QByteArray("[Login]\r\nHost-IP=\"" + longValue + "\"\r\n") << cut;
    // The file is in the system's 8-bit encoding: UTF-8 on Linux, the ANSI
    // code page on Windows.
    const QString zurich = QString::fromUtf8("Z\xC3\xBCrich");
    QTest::newRow("non-ASCII") << "[Login]\r\nHost-IP=" + zurich.toLocal8Bit() + "\r\n" << zurich;
}

void TestProfileFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    writeBytes(path, file);
    QCOMPARE(ProfileFile(path).ReadString(Login, HostIP, Default), expected);
}

// A value that reads as a whole number is true unless it is 0; anything else gives the default.
// The numeric rows use the default opposite to the expected result, so falling back to the default
// cannot pass for a parsed number.
void TestProfileFile::readBool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    // The default is part of the row name because some values, such as "yes", appear once with
    // each default.
    const auto row = [](const char* value, bool defaultValue, bool expected) {
        QTest::addRow("%s, default %s", value, defaultValue ? "on" : "off")
            << QByteArray(value) << defaultValue << expected;
    };
    row("1", false, true);
    row("0", true, false);
    row("2", false, true);
    row("-1", false, true);
    row("0x1", false, true);
    row("$10", false, true);
    row(" 7", false, true);
    // The quotes are taken off as for any string before the number is parsed.
    row("'1'", false, true);
    row("0x0", true, false);
    row("yes", false, false);
    row("yes", true, true);
    // The word itself has no meaning here: "true" is not a number, so the default, false, wins.
    row("true", false, false);
    // Too large for 32 bits, whose signed maximum is 2147483647. It counts as no number at all; a
    // wrapped or clamped result would be nonzero and read as true.
    row("99999999999", false, false);
    row("99999999999", true, true);
    row("", false, false);
    row("", true, true);
    row("1.5", true, true);
}

void TestProfileFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // The value is pasted in unescaped, so blanks and quotes in a row pass through the same file
    // rules as in readString.
    writeBytes(path, "[Bellcast]\r\nMulti=" + value + "\r\n");
    QCOMPARE(ProfileFile(path).ReadBool(QStringLiteral("Bellcast"), QStringLiteral("Multi"),
                                        defaultValue),
             expected);
}

// Neither making the object nor reading through it may fail when there is no file. The bool is
// asked with both defaults to show that the given default is returned and not a fixed answer.
void TestProfileFile::readingAMissingFileGivesTheDefaults()
{
    TempStartDir dir;
    const ProfileFile file(dir.filePath(QStringLiteral("missing.ini")));
    QCOMPARE(file.ReadString(Login, HostIP, Default), Default);
    QCOMPARE(file.ReadBool(Login, HostIP, true), true);
    QCOMPARE(file.ReadBool(Login, HostIP, false), false);
}

// Every row writes the value "new", and "after" is the complete file expected then. A written line
// ends in CR LF whatever the file used before, while untouched lines keep their own line ends.
void TestProfileFile::write_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>" for no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray("<none>") << Login << HostIP
                              << QByteArray("[Login]\r\nHost-IP=new\r\n");
    QTest::newRow("empty file") << QByteArray() << Login << HostIP
                                << QByteArray("[Login]\r\nHost-IP=new\r\n");
    QTest::newRow("new section at the end")
        << QByteArray("[Bellcast]\r\nMulti=1\r\n") << Login << HostIP
        << QByteArray("[Bellcast]\r\nMulti=1\r\n[Login]\r\nHost-IP=new\r\n");
    // The unfinished last line first gets its line end; without that the header would be glued on
    // as "Multi=1[Login]" and become part of the value.
    QTest::newRow("new section after a last line without line end")
        << QByteArray("[Bellcast]\r\nMulti=1") << Login << HostIP
        << QByteArray("[Bellcast]\r\nMulti=1\r\n[Login]\r\nHost-IP=new\r\n");
    // The new key goes right after the last key of its section, not after the last line. The
    // comment and the blank line that lead up to [Bellcast] thus stay next to it.
    QTest::newRow("new key at the end of its section")
        << QByteArray("[Login]\r\nRCON-Port=1\r\n; about Bellcast\r\n\r\n[Bellcast]\r\nMulti=1\r\n")
        << Login << HostIP
        << QByteArray("[Login]\r\nRCON-Port=1\r\nHost-IP=new\r\n; about Bellcast\r\n\r\n"
                      "[Bellcast]\r\nMulti=1\r\n");
    // With no key to follow, the line goes directly below the header.
    QTest::newRow("new key in an empty section")
        << QByteArray("[Login]\n[Bellcast]\n") << Login << HostIP
        << QByteArray("[Login]\nHost-IP=new\r\n[Bellcast]\n");
    QTest::newRow("new key in the last section without line end")
        << QByteArray("[Login]\r\nRCON-Port=1") << Login << HostIP
        << QByteArray("[Login]\r\nRCON-Port=1\r\nHost-IP=new\r\n");
    // Lookup ignores case, but names that are new to the file are stored with the spelling the
    // caller gave.
    QTest::newRow("new key and section keep their given case")
        << QByteArray("[Bellcast]\r\n") << QStringLiteral("LoGiN") << QStringLiteral("hOST-ip")
        << QByteArray("[Bellcast]\r\n[LoGiN]\r\nhOST-ip=new\r\n");
    // The line is kept up to and including "=", so "host-ip =" retains its spelling and its blank.
    // All that follows, the old value with its blanks, quotes and LF, becomes "new" and CR LF. The
    // rest stays as it was: the U+FEFF inside the file, the unknown key, the comments and the last
    // line without a line end.
    QTest::newRow("replaced in place, the rest byte for byte")
        << QByteArray("; written by hand\n\xEF\xBB\xBFodd\n[login]\nUnknown=  'keep'  \n"
                      "host-ip = old \"value\"  \n  # hash comment\n\n[Other]\nHost-IP=other")
        << Login << HostIP
        << QByteArray("; written by hand\n\xEF\xBB\xBFodd\n[login]\nUnknown=  'keep'  \n"
                      "host-ip =new\r\n  # hash comment\n\n[Other]\nHost-IP=other");
    QTest::newRow("replaced on a last line without line end")
        << QByteArray("[Login]\r\nHost-IP=old") << Login << HostIP
        << QByteArray("[Login]\r\nHost-IP=new\r\n");
    // Host-IP above the first header belongs to no section, so it is neither replaced nor taken as
    // a reason to skip the insertion.
    QTest::newRow("a key before any section is not the section's")
        << QByteArray("Host-IP=stray\r\n[Login]\r\n") << Login << HostIP
        << QByteArray("Host-IP=stray\r\n[Login]\r\nHost-IP=new\r\n");
}

void TestProfileFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    // An empty "before" still creates a file of zero bytes; only the marker leaves the path
    // without one.
    if (before != "<none>")
        writeBytes(path, before);
    ProfileFile file(path);
    file.WriteString(section, key, QStringLiteral("new"));
    QCOMPARE(readBytes(path), after);
    // Read through the object that wrote, so that it cannot go on answering from the state before
    // the write.
    QCOMPARE(file.ReadString(section, key, Default), QStringLiteral("new"));
    // The write must leave test.ini as the sole entry, with no helper file beside it.
    QCOMPARE(directoryEntries(dir.path()), QStringList{QStringLiteral("test.ini")});
}

// A write changes the occurrence that a read would find, the one in the first [Login]. The one in
// the repeated [LOGIN] stays as it is, and reading still gives the new value because the first
// section wins.
void TestProfileFile::duplicateKeysTheFirstIsReplacedAndReadBack()
{
    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    writeBytes(path, "[Login]\r\nHost-IP=first\r\n[x]\r\n[LOGIN]\r\nHost-IP=second\r\n");
    ProfileFile file(path);
    file.WriteString(Login, HostIP, QStringLiteral("new"));
    QCOMPARE(readBytes(path), "[Login]\r\nHost-IP=new\r\n[x]\r\n[LOGIN]\r\nHost-IP=second\r\n");
    QCOMPARE(file.ReadString(Login, HostIP, Default), QStringLiteral("new"));
}

// Deleting reaches further than reading: it goes through every section of that name, in any case,
// and takes each matching key. "one", "two" and "three" all go, the last even without a line end,
// while the Password in [Bellcast] stays. Removing just the first match would let the next one
// show up as the current value.
void TestProfileFile::deleteKeyRemovesEveryOccurrence()
{
    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    writeBytes(path, "[Login]\r\nPassword=one\r\nHost-IP=h\r\npassword = two\r\n"
                     "[Bellcast]\r\nPassword=not login\r\n[login]\r\nPASSWORD=three");
    ProfileFile file(path);
    deleteKey(file, Login, QStringLiteral("Password"));
    QCOMPARE(readBytes(path), "[Login]\r\nHost-IP=h\r\n[Bellcast]\r\nPassword=not login\r\n"
                              "[login]\r\n");
    QCOMPARE(file.ReadString(Login, QStringLiteral("Password"), Default), Default);
}

// With nothing to delete, there must be no write either, or an empty file would appear.
void TestProfileFile::deleteKeyOnAMissingFileCreatesNothing()
{
    TempStartDir dir;
    ProfileFile file(dir.filePath(QStringLiteral("test.ini")));
    deleteKey(file, Login, QStringLiteral("Password"));
    QVERIFY(directoryEntries(dir.path()).isEmpty());
}

// "value" is what is written and "readBack" what a read must then give; they differ only where the
// format cannot keep the blanks.
void TestProfileFile::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("host name") << "bf2.example.org"
                               << "bf2.example.org";
    QTest::newRow("not a number") << "abc"
                                  << "abc";
    QTest::newRow("non-ASCII") << QString::fromUtf8("h\xC3\xB6st")
                               << QString::fromUtf8("h\xC3\xB6st");
    // As on the platform: the file format itself drops blanks around a value.
    QTest::newRow("blanks around") << " 1.2.3.4 "
                                   << "1.2.3.4";
}

void TestProfileFile::writtenValuesReadBack()
{
    QFETCH(QString, value);
    QFETCH(QString, readBack);

    TempStartDir dir;
    ProfileFile file(dir.filePath(QStringLiteral("test.ini")));
    // Makes the second write a replacement. If that write were lost, the read would give "first"
    // and not an expected value.
    file.WriteString(Login, HostIP, QStringLiteral("first"));
    file.WriteString(Login, HostIP, value);
    QCOMPARE(file.ReadString(Login, HostIP, Default), readBack);

    // The first call has to add the section and the key, the second replaces the value. Reading as
    // a string checks the stored text itself, which ReadBool would blur, since any nonzero number
    // is true to it.
    writeBool(file, QStringLiteral("Bellcast"), QStringLiteral("Multi"), true);
    QCOMPARE(file.ReadString(QStringLiteral("Bellcast"), QStringLiteral("Multi"), Default),
             QStringLiteral("1"));
    writeBool(file, QStringLiteral("Bellcast"), QStringLiteral("Multi"), false);
    QCOMPARE(file.ReadString(QStringLiteral("Bellcast"), QStringLiteral("Multi"), Default),
             QStringLiteral("0"));
}

void TestProfileFile::writtenKeysReadBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    const QString markKey = QChar(0xFEFF) + HostIP;
    // A U+FEFF that begins a line is a character of the key, not a byte-order
    // mark: the line must read back as the key written, and never as Host-IP.
    QTest::newRow("key beginning with U+FEFF")
        << QByteArray() << markKey << QByteArray("[Login]\r\n\xEF\xBB\xBFHost-IP=v\r\n");
    // Only the mark at the very start of the file is a byte-order mark. The same three bytes
    // before Host-IP are the first character of the key and must be kept.
    QTest::newRow("key beginning with U+FEFF, in a UTF-8 file with a mark")
        << QByteArray("\xEF\xBB\xBF[Login]\r\n") << markKey
        << QByteArray("\xEF\xBB\xBF[Login]\r\n\xEF\xBB\xBFHost-IP=v\r\n");
    // If the U+FEFF were dropped, the key would have an empty name and the write would land on the
    // line "=empty name". Both lines must exist afterwards.
    QTest::newRow("key that is U+FEFF alone")
        << QByteArray("[Login]\r\n=empty name\r\n") << QString(QChar(0xFEFF))
        << QByteArray("[Login]\r\n=empty name\r\n\xEF\xBB\xBF=v\r\n");
    // The length is given because a QByteArray made from a plain literal ends at the first NUL. It
    // is 9 bytes for the header line and 11 for the key line.
    QTest::newRow("key holding a NUL") << QByteArray() << QStringLiteral("Host") + QChar(0) + "IP"
                                       << QByteArray("[Login]\r\nHost\0IP=v\r\n", 20);
}

void TestProfileFile::writtenKeysReadBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    writeBytes(path, before);
    ProfileFile file(path);
    // Remembers what an empty key name reads as before the write, to prove at the end that the
    // write did not touch it.
    const QString unnamedBefore = file.ReadString(Login, QString(), Default);
    // A file without a byte-order mark is in the local 8-bit encoding: an ANSI
    // code page has no U+FEFF, so there the write is refused and nothing changes.
    const bool holdable = before.startsWith("\xEF\xBB\xBF") ||
                          decodedPiece(QStringConverter::System, key.toLocal8Bit()) == key;
    if (!holdable) {
        QVERIFY_THROWS_EXCEPTION(VbError, file.WriteString(Login, key, QStringLiteral("v")));
        // The refusal must come before the file is touched: the same bytes, and no trace of the
        // key when it is read.
        QCOMPARE(readBytes(path), before);
        QCOMPARE(file.ReadString(Login, key, Default), Default);
        return;
    }
    file.WriteString(Login, key, QStringLiteral("v"));
    QCOMPARE(readBytes(path), after);
    QCOMPARE(file.ReadString(Login, key, Default), QStringLiteral("v"));
    // If the mark were lost on writing or reading, the new line would answer to Host-IP.
    QCOMPARE(file.ReadString(Login, HostIP, Default), Default);
    QCOMPARE(file.ReadString(Login, QString(), Default), unnamedBefore);
}

// Each of these strings would change the structure of the file or could not be stored as given.
// The file is compared once, after all the refusals, so a write that threw but still changed
// something is caught too.
void TestProfileFile::valuesThatWouldBreakTheFileAreRefused()
{
    TempStartDir dir;
    const QString path = dir.filePath(QStringLiteral("test.ini"));
    const QByteArray before = "[Login]\r\nHost-IP=old\r\n";
    writeBytes(path, before);
    ProfileFile file(path);

    // Otherwise a pasted host could add a [section] or key of its own.
    QVERIFY_THROWS_EXCEPTION(VbError,
                             file.WriteString(Login, HostIP, QStringLiteral("a\r\n[Bellcast]")));
    QVERIFY_THROWS_EXCEPTION(VbError,
                             file.WriteString(Login, HostIP, QStringLiteral("a\nPassword=x")));
    // The line would be "Host=IP=a", which reads back as the key Host with the value "IP=a".
    QVERIFY_THROWS_EXCEPTION(
        VbError, file.WriteString(Login, QStringLiteral("Host=IP"), QStringLiteral("a")));
    // The header would be "[Log]in]", with a bracket closing it before the name is over.
    QVERIFY_THROWS_EXCEPTION(
        VbError, file.WriteString(QStringLiteral("Log]in"), HostIP, QStringLiteral("a")));
    // A lone surrogate has no code in any 8-bit encoding: it would be written as "?".
    QVERIFY_THROWS_EXCEPTION(VbError,
                             file.WriteString(Login, HostIP, QStringLiteral("a") + QChar(0xD800)));
    QCOMPARE(readBytes(path), before);
}

void TestProfileFile::writeFailuresNameTheFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");

    // Tests run as root, where a read-only directory does not stop a write; these
    // paths fail for everyone.
    QTest::newRow("target is a directory") << "adir"
                                           << "directory";
    // The expected wording comes from helpers, since the system's error text is not the same on
    // every platform.
    QTest::newRow("under a regular file") << "afile/test.ini" << notADirectoryText();
    QTest::newRow("directory missing") << "missing/test.ini" << pathNotFoundText();
}

void TestProfileFile::writeFailuresNameTheFile()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);

    TempStartDir dir;
    // Both obstacles are made for every row, so the final check of the directory can be the same
    // for all of them.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("adir")));
    writeBytes(dir.filePath(QStringLiteral("afile")), "x");
    const QString path = dir.filePath(relativePath);

    // Stands outside the try block: opening a path that cannot be written is no error yet, only
    // the write is.
    ProfileFile file(path);
    try {
        file.WriteString(Login, HostIP, QStringLiteral("new"));
        QFAIL("the write did not fail");
    } catch (const VbError& error) {
        // The message names the full path with the separators of the platform, followed by the
        // system's reason.
        QVERIFY2(error.text().startsWith(
                     QStringLiteral("Cannot write %1: ").arg(QDir::toNativeSeparators(path))),
                 qPrintable(error.text()));
        // Case is ignored because the capitals in the system's text are not part of the rule.
        QVERIFY2(error.text().contains(reason, Qt::CaseInsensitive), qPrintable(error.text()));
    }
    // A failed write creates nothing, neither a partial file nor the missing directory on the way
    // to it.
    QCOMPARE(directoryEntries(dir.path()),
             (QStringList{QStringLiteral("adir"), QStringLiteral("afile")}));
    // Looks inside the directory that served as a target, where a leftover would not show in the
    // list above.
    QVERIFY(directoryEntries(dir.filePath(QStringLiteral("adir"))).isEmpty());
}

// A core application without a window system is enough here. The include below it is needed
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
