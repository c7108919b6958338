// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/IntegerText.h"

#include <QTest>

// Feeds strings to integerFromText and checks both whether a number comes back and which one. Qt
// Test runs conversion() once for each row that conversion_data() adds, matching the two by the
// _data suffix. The rows fix the accepted grammar: leading blanks, one sign, one hex prefix, then
// digits up to the end of the text.
class TestIntegerText final : public QObject
{
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
};

void TestIntegerText::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << "6711" << true << 6711;
    QTest::newRow("leading blanks") << "  7" << true << 7;
    QTest::newRow("leading tab") << "\t7" << true << 7;
    QTest::newRow("plus sign") << "+12" << true << 12;
    QTest::newRow("minus sign") << "-1" << true << -1;
    QTest::newRow("dollar hex") << "$1A0B" << true << 0x1A0B;
    QTest::newRow("x hex") << "x10" << true << 16;
    QTest::newRow("X hex") << "X10" << true << 16;
    QTest::newRow("0x hex") << "0x1" << true << 1;
    QTest::newRow("0X hex") << " 0X1A0B" << true << 0x1A0B;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    // Hex fills the 32-bit pattern, so $FFFFFFFF reads as -1, while decimal 2147483648 further
    // down is refused as past the maximum.
    QTest::newRow("hex full pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    // Built by subtraction because 2147483648 alone does not fit an int.
    QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("leading zeros") << "000042" << true << 42;
    QTest::newRow("zero") << "0" << true << 0;

    // In the refused rows the 0 is only a filler: conversion() does not compare it.
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("prefix only") << "0x" << false << 0;
    QTest::newRow("dollar only") << "$" << false << 0;
    QTest::newRow("word") << "abc" << false << 0;
    QTest::newRow("yes") << "yes" << false << 0;
    QTest::newRow("trailing blank") << "7 " << false << 0;
    QTest::newRow("trailing text") << "12ab" << false << 0;
    QTest::newRow("decimal over 32 bits") << "99999999999" << false << 0;
    QTest::newRow("one past max") << "2147483648" << false << 0;
    QTest::newRow("one past min") << "-2147483649" << false << 0;
    QTest::newRow("hex over 32 bits") << "$100000000" << false << 0;
    QTest::newRow("double sign") << "--1" << false << 0;
    QTest::newRow("blank after sign") << "- 1" << false << 0;
    QTest::newRow("hex digit in decimal") << "1A" << false << 0;
    QTest::newRow("double prefix") << "$0x1" << false << 0;
    QTest::newRow("non-ascii digit") << QString::fromUtf8("\xd9\xa3") << false << 0;
}

void TestIntegerText::conversion()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const auto result = integerFromText(text);
    QCOMPARE(result.has_value(), valid);
    // A mismatch above leaves the function, so the optional is dereferenced only when it holds a
    // value.
    if (valid)
        QCOMPARE(*result, value);
}

QTEST_GUILESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
