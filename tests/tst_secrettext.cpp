// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The password's bytes for the login digest: one owned buffer, zeroed in
// place, never copied, never grown past its room.

#include "console/RconWire.h"
#include "text/SecretText.h"

#include <QTest>
#include <type_traits>
#include <utility>

// Checks that a password buffer changes hands only by moving, and that wiping, appending and
// moving work on the same memory. These assertions reject a copyable type at compile time, before
// a test runs. The tests note the address behind bytes() and compare it after the operation, so a
// hidden reallocation or copy shows up as another pointer.
static_assert(!std::is_copy_constructible_v<SecretText>);
static_assert(!std::is_copy_assignable_v<SecretText>);
static_assert(std::is_nothrow_move_constructible_v<SecretText>);

class TestSecretText final : public QObject
{
    Q_OBJECT
private slots:
    void digestInputIsTheSeedThenThePassword_data();
    void digestInputIsTheSeedThenThePassword();
    void wipeZeroesTheBytesInPlace();
    void appendStaysWithinTheRoom();
    void moveLeavesNothingBehind();
};

void TestSecretText::digestInputIsTheSeedThenThePassword_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addColumn<QString>("password");

    QTest::newRow("ASCII") << QByteArray("0123456789abcdef") << QStringLiteral("secret");
    QTest::newRow("no password") << QByteArray("0123456789abcdef") << QString();
    QTest::newRow("no seed") << QByteArray() << QStringLiteral("secret");
    // The literal is split after \xFF because the letters b to f are hex digits too and would be
    // read as part of the escape.
    QTest::newRow("seed beyond ASCII, password with umlauts")
        << QByteArray("\xE4\xF6\xFC\x80\xFF"
                      "bcdefghijkl")
        << QStringLiteral("p\u00e4\u00dfw\u00f6rd");
}

void TestSecretText::digestInputIsTheSeedThenThePassword()
{
    QFETCH(QByteArray, seed);
    QFETCH(QString, password);

    const SecretText input = RconWire::digestInput(seed, password);
    // The seed's bytes pass through unchanged, and only the password is converted to the local
    // encoding.
    QCOMPARE(input.bytes(), seed + password.toLocal8Bit());
}

void TestSecretText::wipeZeroesTheBytesInPlace()
{
    SecretText input = RconWire::digestInput("0123456789abcdef", QStringLiteral("secret"));
    const char* buffer = input.bytes().constData();
    const qsizetype size = input.size();
    // 16 bytes of seed and 6 of password.
    QCOMPARE(size, 22);
    input.wipe();
    // The very buffer that held them, not a copy of it.
    QCOMPARE(input.bytes().constData(), buffer);
    // Reads the old memory through the raw pointer, which is valid only while the buffer lives,
    // hence before clear.
    QCOMPARE(QByteArray(buffer, size), QByteArray(size, '\0'));
    input.clear();
    QVERIFY(input.bytes().isEmpty());
}

void TestSecretText::appendStaysWithinTheRoom()
{
    // Room for exactly four bytes: ab and cd fill it, and a fifth is refused without touching the
    // four.
    SecretText text(4);
    QVERIFY(text.append("ab"));
    const char* buffer = text.bytes().constData();
    QVERIFY(text.append("cd"));
    QVERIFY(!text.append("e")); // a reallocation would leave "abcd" behind unwiped
    QCOMPARE(text.bytes(), QByteArray("abcd"));
    QCOMPARE(text.bytes().constData(), buffer);
}

void TestSecretText::moveLeavesNothingBehind()
{
    SecretText first = SecretText::fromLocal8Bit(QStringLiteral("secret"));
    const char* buffer = first.bytes().constData();
    SecretText second = std::move(first);
    QCOMPARE(second.bytes(), QByteArray("secret"));
    QCOMPARE(second.bytes().constData(), buffer); // taken over, not copied
    QVERIFY(first.bytes().isEmpty()); // NOLINT(bugprone-use-after-move): what a move leaves

    // The target already holds other content, which the move assignment must replace, not extend.
    SecretText third(8);
    QVERIFY(third.append("other"));
    third = std::move(second);
    QCOMPARE(third.bytes(), QByteArray("secret"));
}

QTEST_GUILESS_MAIN(TestSecretText)
#include "tst_secrettext.moc"
