// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Md5InputString.h"
#include "Tmd5.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

// Checks TMD5 against fixed digests and against Qt's own MD5, over whole texts, piecewise updates
// and texts holding a NUL. Digests are reached by three routes: MDString with bytes,
// SetInputString followed by hashString, and the MD5Init, MD5Update, MD5Final sequence on a
// caller's context. The first two leave upper-case hex in OutputString, the third fills 16 raw
// bytes. Each test makes its own TMD5, so no state passes between them.
class TestMd5 final : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds a data slot by its name, the test's name plus _data, and runs it first; rename
    // the two together.
    void knownDigests_data();
    void knownDigests();
    void agreesWithQtOverManyLengths();
    void piecewiseUpdatesGiveTheSameDigest();
    void bytesAfterNulAreNotDigested_data();
    void bytesAfterNulAreNotDigested();
    void hashStringUsesLocal8BitBytes_data();
    void hashStringUsesLocal8BitBytes();
    void finalClearsTheContext();
    void encodeAndDecodeAreLittleEndian();
    void inputStringIsAProperty();
};

namespace {

// The reference the other tests compare with. toHex gives lower-case letters, while OutputString
// holds upper-case ones, hence toUpper.
QString qtDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Repeats the ten digits until there are enough and cuts the rest: for 55, six rounds give 60
// bytes and left keeps 55. The text holds no NUL, so MDString takes it whole.
QByteArray digits(int length)
{
    QByteArray text;
    while (text.size() < length)
        text += "0123456789";
    return text.left(length);
}

} // namespace

void TestMd5::knownDigests_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("digest");

    // The test suite of RFC 1321, appendix A.5.
    QTest::newRow("empty") << QByteArray("") << "D41D8CD98F00B204E9800998ECF8427E";
    QTest::newRow("a") << QByteArray("a") << "0CC175B9C0F1B6A831C399E269772661";
    QTest::newRow("abc") << QByteArray("abc") << "900150983CD24FB0D6963F7D28E17F72";
    QTest::newRow("message digest")
        << QByteArray("message digest") << "F96B697D7CB7938D525A2F31AAF161D0";
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << "C3FCD3D76192E4007DFB496CCA67E13B";
    QTest::newRow("alphanumeric")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
        << "D174AB98D277D9F5A5611C2C9F419D9F";
    QTest::newRow("eighty digits")
        << QByteArray("1234567890").repeated(8) << "57EDF4A22BE3C955AC49DA2E2107B67A";

    // Around the padding boundary: 55 bytes still fit the length in the same
    // block, 56 and more need a second one.
    QTest::newRow("55 bytes") << digits(55) << "6E7A4FC92EB1C3F6E652425BCC8D44B5";
    QTest::newRow("56 bytes") << digits(56) << "8AF270B2847610E742B0791B53648C09";
    QTest::newRow("63 bytes") << digits(63) << "C5E256437E758092DBFE06283E489019";
    // A full block of data leaves no room for padding, which then fills a second block by itself.
    QTest::newRow("64 bytes") << digits(64) << "7F7BFD348709DEEAACE19E3F535F8C54";
    QTest::newRow("65 bytes") << digits(65) << "BEB9F48BC802CA5CA043BCC15E219A5A";
    // The same boundary one block later: 119 bytes, the 0x80 byte and the 8 length bytes make
    // exactly 128, so 120 bytes need a third block.
    QTest::newRow("119 bytes") << digits(119) << "42EEC8502CB0ED8F0D05AA5A24463B6A";
    QTest::newRow("120 bytes") << digits(120) << "71877A6051C58E0E9246BABC177CA5F2";
    QTest::newRow("128 bytes") << digits(128) << "1F7D0DAD0E987E87A084268B8AAAF77B";
}

void TestMd5::knownDigests()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, digest);

    TMD5 md5;
    md5.MDString(input);
    QCOMPARE(md5.OutputString, digest);

    // The inputs here are plain ASCII, so going through QString and back to local 8-bit text gives
    // the same bytes and the same digest.
    md5.SetInputString(QString::fromLatin1(input));
    hashString(md5);
    QCOMPARE(md5.OutputString, digest);
}

void TestMd5::agreesWithQtOverManyLengths()
{
    const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]{32}$"));
    auto* random = QRandomGenerator::global();
    TMD5 md5;
    // Up to 300 bytes the padding boundary is crossed several times, at 55 to 56, 119 to 120, 183
    // to 184 and 247 to 248.
    for (int length = 0; length <= 300; ++length) {
        for (int sample = 0; sample < 3; ++sample) {
            QByteArray bytes(length, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random->bounded(1, 256)); // no NUL: it ends the text
            md5.MDString(bytes);
            QVERIFY2(upperHex.match(md5.OutputString).hasMatch(), qPrintable(md5.OutputString));
            QCOMPARE(md5.OutputString, qtDigest(bytes));
        }
    }

    // Something bigger than any buffer, to be sure the block loop is right.
    QByteArray large(1 << 20, '\0');
    // Again without NUL, or MDString would digest only the part before it while qtDigest takes the
    // whole megabyte.
    for (char& byte : large)
        byte = static_cast<char>(random->bounded(1, 256));
    md5.MDString(large);
    QCOMPARE(md5.OutputString, qtDigest(large));
}

void TestMd5::piecewiseUpdatesGiveTheSameDigest()
{
    const QByteArray input = digits(200) + QByteArray(300, 'z');
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.constData());
    const QString expected = qtDigest(input);

    TMD5 md5;
    // Sizes just below, at and above the 64-byte block make pieces end inside, on and across block
    // ends; 500 passes the whole input at once.
    for (const unsigned int pieceSize : {1u, 3u, 63u, 64u, 65u, 127u, 500u}) {
        // A fresh context for each piece size, as MD5Final ends the one it is given.
        TMD5::MD5_CTX context;
        md5.MD5Init(&context);
        for (unsigned int offset = 0; offset < input.size(); offset += pieceSize) {
            // The last piece may be shorter: with 127, the fourth starts at 381 and only 119 bytes
            // are left.
            const unsigned int length =
                std::min<unsigned int>(pieceSize, static_cast<unsigned int>(input.size()) - offset);
            md5.MD5Update(&context, bytes + offset, length);
        }
        md5.MD5Update(&context, bytes, 0); // an empty update changes nothing
        unsigned char digest[16];
        md5.MD5Final(digest, &context);
        const QByteArray hex =
            QByteArray(reinterpret_cast<const char*>(digest), 16).toHex().toUpper();
        QCOMPARE(QString::fromLatin1(hex), expected);
    }
}

void TestMd5::bytesAfterNulAreNotDigested_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digested");

    // The length is given because QByteArray would otherwise stop at the first NUL of the literal;
    // 7 leaves out the literal's own terminator.
    QTest::newRow("nul in the middle") << QByteArray("abc\0def", 7) << QByteArray("abc");
    QTest::newRow("nul first") << QByteArray("\0abc", 4) << QByteArray("");
    QTest::newRow("nul last") << QByteArray("abc\0", 4) << QByteArray("abc");
    QTest::newRow("two nuls") << QByteArray("ab\0c\0d", 6) << QByteArray("ab");
}

void TestMd5::bytesAfterNulAreNotDigested()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digested);

    TMD5 md5;
    md5.MDString(input);
    QCOMPARE(md5.OutputString, qtDigest(digested));

    // The same through InputString: a seed with a NUL leaves the rest and the password out.
    md5.SetInputString(QString::fromLatin1(input) + QStringLiteral("password"));
    hashString(md5);
    QCOMPARE(md5.OutputString, qtDigest(digested));
}

// No digests are written down here, since the bytes of the accented letters depend on the local
// encoding: seven in UTF-8, five in Latin-1.
void TestMd5::hashStringUsesLocal8BitBytes_data()
{
    QTest::addColumn<QString>("input");

    QTest::newRow("empty") << QString();
    QTest::newRow("seed and password") << QStringLiteral("AbCdEfGhIjKlMnOpsecret");
    QTest::newRow("accents") << QStringLiteral("Gr\u00fc\u00dfe");
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c");
}

void TestMd5::hashStringUsesLocal8BitBytes()
{
    QFETCH(QString, input);

    TMD5 md5;
    md5.SetInputString(input);
    hashString(md5);
    QCOMPARE(md5.OutputString, qtDigest(input.toLocal8Bit()));
    // Hashing must leave the input as it was set.
    QCOMPARE(md5.GetInputString(), input);
}

void TestMd5::finalClearsTheContext()
{
    TMD5 md5;
    TMD5::MD5_CTX context;
    md5.MD5Init(&context);
    // 100 bytes are one full block and 36 left over, so the context holds both a changed state and
    // buffered data before MD5Final.
    const QByteArray input = digits(100);
    md5.MD5Update(&context, reinterpret_cast<const unsigned char*>(input.constData()), 100);
    unsigned char digest[16];
    md5.MD5Final(digest, &context);

    // Looks at the whole structure byte by byte, so a member added to MD5_CTX is covered too.
    const auto* raw = reinterpret_cast<const unsigned char*>(&context);
    QVERIFY(std::all_of(raw, raw + sizeof(context), [](unsigned char b) { return b == 0; }));
}

void TestMd5::encodeAndDecodeAreLittleEndian()
{
    TMD5 md5;
    const std::uint32_t words[2] = {0x04030201u, 0xA0B0C0D0u};
    unsigned char bytes[8];
    // The length counts bytes, not words: 8 for two words. The lowest byte comes first, so
    // 0xA0B0C0D0 becomes D0 C0 B0 A0.
    md5.Encode(bytes, words, 8);
    const unsigned char expected[8] = {0x01, 0x02, 0x03, 0x04, 0xD0, 0xC0, 0xB0, 0xA0};
    QVERIFY(std::equal(bytes, bytes + 8, expected));

    std::uint32_t decoded[2] = {};
    md5.Decode(decoded, bytes, 8);
    QCOMPARE(decoded[0], words[0]);
    QCOMPARE(decoded[1], words[1]);
}

void TestMd5::inputStringIsAProperty()
{
    TMD5 md5;
    QVERIFY(md5.OutputString.isEmpty());
    QVERIFY(md5.GetInputString().isEmpty());
    // setProperty returns true only for a property declared with Q_PROPERTY; an unknown name would
    // become a dynamic property and return false.
    QVERIFY(md5.setProperty("InputString", QStringLiteral("abc")));
    QCOMPARE(md5.GetInputString(), QStringLiteral("abc"));
    hashString(md5);
    QCOMPARE(md5.OutputString, QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
}

QTEST_GUILESS_MAIN(TestMd5)
#include "tst_md5.moc"
