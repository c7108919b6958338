// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window leaves until after its first frame: the desktop's side
// of the tray icon and the stored password's read. Neither is missing for the
// user: the icon is the window's from its creation, and a Start that comes
// first reads the password itself.

#include "GuiSeams.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "gui/TrayIcon.h"
#include "settings/Paths.h"

#include <QTest>

class TestAfterFirstFrame final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { tearDownMainWindow(); }

    void trayIconMadeOnTheDesktopAfterTheFirstFrame();
    void passwordReadOnceAfterTheFirstFrame();
    void startBeforeTheFirstFrameReadsThePassword();
    void hiddenIconIsNeverMade();
};

void TestAfterFirstFrame::init()
{
    setUpMainWindow({.dialogs = false, .storeInMemory = true});
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
}

void TestAfterFirstFrame::trayIconMadeOnTheDesktopAfterTheFirstFrame()
{
    createWindows();
    // The window's icon from its creation, the desktop's only after the first frame.
    QVERIFY(m_form->TrayIcon1->isVisible());
    QVERIFY(!m_form->TrayIcon1->isMade());
    QVERIFY(show());
    QVERIFY(m_form->TrayIcon1->isMade());
    QVERIFY(m_form->TrayIcon1->isVisible());
}

void TestAfterFirstFrame::passwordReadOnceAfterTheFirstFrame()
{
    createWindows();
    QVERIFY(m_store.keysAsked.isEmpty());
    QVERIFY(show());
    QCOMPARE(m_store.keysAsked.size(), 1);
    QTRY_VERIFY(!m_form->passwordBeingRead());
    // Start asks nothing more: the password came.
    m_form->Button2Click();
    QVERIFY(m_form->isRunning());
    QCOMPARE(m_store.keysAsked.size(), 1);
}

void TestAfterFirstFrame::startBeforeTheFirstFrameReadsThePassword()
{
    createWindows();
    m_form->Button2Click();
    QVERIFY(m_form->passwordBeingRead());
    QCOMPARE(m_store.keysAsked.size(), 1);
    // The first frame then has nothing left to read.
    QVERIFY(show());
    QTRY_VERIFY(!m_form->passwordBeingRead());
    QCOMPARE(m_store.keysAsked.size(), 1);
}

void TestAfterFirstFrame::hiddenIconIsNeverMade()
{
    TTrayIcon icon(QIcon(QStringLiteral(":/art/tray.png")), nullptr);
    icon.makeNow();
    QVERIFY(!icon.isMade()); // never shown
    icon.show();
    icon.hide();
    icon.makeNow();
    QVERIFY(!icon.isMade()); // hidden for good before it was made
    icon.show();
    icon.makeNow();
    QVERIFY(icon.isMade());
    icon.hide();
    QVERIFY(!icon.isVisible());
}

VB_TEST_MAIN(TestAfterFirstFrame)
#include "tst_afterfirstframe.moc"
