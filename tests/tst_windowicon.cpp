// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's window icon: small sizes only, set once on the application, so
// that no window carries a copy of its own (X11 copies every size of a
// window's icon into a property of that window).

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "settings/Paths.h"

#include <QGuiApplication>

class TestWindowIcon final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init() { setUpMainWindow(); }
    void cleanup() { tearDownMainWindow(); }

    void smallSizesOnlyOnTheApplication();
};

void TestWindowIcon::smallSizesOnlyOnTheApplication()
{
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    const QIcon application = QGuiApplication::windowIcon();
    QCOMPARE(application.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    // Every window shows the application's icon and has none of its own.
    for (const QWidget* window :
         {static_cast<QWidget*>(form()), static_cast<QWidget*>(form()->Form2),
          static_cast<QWidget*>(form()->Form3)})
        QCOMPARE(window->windowIcon().cacheKey(), application.cacheKey());
}

VB_TEST_MAIN(TestWindowIcon)
#include "tst_windowicon.moc"
