// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's pictures decoded ahead on a thread of their own: the window
// gets the very pixels it gets without it, at every size and ratio it asks for.

#include "TestMain.h"
#include "gui/ArtworkAhead.h"
#include "gui/Look.h"

#include <QPixmap>
#include <QTest>

class TestArtworkAhead final : public QObject
{
    Q_OBJECT
private slots:
    void samePicturesAsWithout_data();
    void samePicturesAsWithout();
    void takenOnceThenDecodedAsEver();
};

void TestArtworkAhead::samePicturesAsWithout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("background") << QStringLiteral("main-background") << QSize(380, 240) << 1.0;
    QTest::newRow("banner") << QStringLiteral("banner") << QSize(243, 60) << 1.0;
    // Not decoded ahead: the high-DPI variant and a size other than the file's.
    QTest::newRow("banner at 2x") << QStringLiteral("banner") << QSize(243, 60) << 2.0;
    QTest::newRow("banner smaller") << QStringLiteral("banner") << QSize(120, 30) << 1.0;
}

void TestArtworkAhead::samePicturesAsWithout()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    const QPixmap without = Look::artwork(name, size, ratio);
    QVERIFY(!without.isNull());

    ArtworkAhead ahead({QStringLiteral("main-background"), QStringLiteral("banner")});
    const QPixmap with = Look::artwork(name, size, ratio);
    QCOMPARE(with.size(), without.size());
    QCOMPARE(with.devicePixelRatio(), without.devicePixelRatio());
    QCOMPARE(with.hasAlphaChannel(), without.hasAlphaChannel());
    QCOMPARE(with.toImage(), without.toImage());
}

void TestArtworkAhead::takenOnceThenDecodedAsEver()
{
    const QSize size(380, 240);
    const QImage without = Look::artwork(QStringLiteral("main-background"), size, 1.0).toImage();
    ArtworkAhead ahead({QStringLiteral("main-background")});
    QCOMPARE(Look::artwork(QStringLiteral("main-background"), size, 1.0).toImage(), without);
    QVERIFY(ArtworkAhead::take(QStringLiteral("main-background")).isNull());
    QCOMPARE(Look::artwork(QStringLiteral("main-background"), size, 1.0).toImage(), without);
}

VB_TEST_MAIN(TestArtworkAhead)
#include "tst_artworkahead.moc"
