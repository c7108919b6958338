// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The font configuration loaded on a thread of its own before the application
// object exists, as the window's start does it: the fonts the windows ask for
// then resolve as they do without it.

#include "gui/Application.h"
#include "gui/FontDatabaseWarmUp.h"
#include "layout/DesignFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>
#include <memory>

namespace {
// Made in main before the application object, as the program's entry makes it.
std::unique_ptr<FontDatabaseWarmUp>& startWarmUp()
{
    static std::unique_ptr<FontDatabaseWarmUp> warmUp;
    return warmUp;
}
} // namespace

class TestFontWarmUp final : public QObject
{
    Q_OBJECT
private slots:
    void fontsResolveAfterTheWarmUp_data();
    void fontsResolveAfterTheWarmUp();
    void waitingAgainReturnsAtOnce();
    void aWarmUpNeverWaitedForEndsWithItsOwner();
};

void TestFontWarmUp::fontsResolveAfterTheWarmUp_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("MS Sans Serif") << Look::msSansSerif();
    QTest::newRow("Verdana") << Look::verdana();
    QTest::newRow("Arial") << Look::arial();
}

void TestFontWarmUp::fontsResolveAfterTheWarmUp()
{
    QFETCH(QFont, font);
    startWarmUp()->wait();
    // The family found is one the database lists: the configuration loaded on
    // the other thread is the one the application's font database reads.
    const QString family = QFontInfo(font).family();
    QVERIFY(!family.isEmpty());
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
    QCOMPARE(QFontInfo(font).pixelSize(), 11);
}

void TestFontWarmUp::waitingAgainReturnsAtOnce()
{
    startWarmUp()->wait();
    startWarmUp()->wait();
    QVERIFY(!QFontDatabase::families().isEmpty());
}

void TestFontWarmUp::aWarmUpNeverWaitedForEndsWithItsOwner()
{
    // A start that ends early (the folder claimed by another window) never
    // waits for it: the owner's end joins the thread.
    {
        FontDatabaseWarmUp unused;
    }
    QVERIFY(!QFontDatabase::families().isEmpty());
}

int main(int argc, char* argv[])
{
    startWarmUp() = std::make_unique<FontDatabaseWarmUp>();
    int status = 0;
    {
        Application app(argc, argv);
        TestFontWarmUp test;
        status = QTest::qExec(&test, argc, argv);
    }
    startWarmUp().reset();
    return status;
}

#include "tst_fontwarmup.moc"
