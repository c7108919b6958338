// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notification-area icon: minimizing into it, restoring from it, and the
// program ending when the main window closes, also from the tray.

#include "GuiSeams.h"
#include "MainWindowFixture.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "gui/MessageBox.h"
#include "settings/Paths.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class TestTray final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void iconFromCreationWithoutTooltipOrMenu();
    void minimizeHidesIntoTheTray();
    void minimizeWithoutTrayIsOrdinary();
    void clicksOnTheIcon_data();
    void clicksOnTheIcon();
    void slowSecondClickIsNoDoubleClick();

    // These run the application's event loop, as the program does.
    void closingFromTheTrayEndsTheProgram();
    void closingWithAMessageBoxOpenEndsTheProgram();
    void messageBoxClosedInTheTrayKeepsTheProgram();

private:
    void showAndMinimizeIntoTray();
    // Runs the event loop until the program ends or the limit passes; true when it ended.
    bool programEndsWithin(int milliseconds);
    // Shows a real message box from the event loop, as a failed tick does, and runs
    // whileOpen once the box is up; boxReturned turns true when the box has closed.
    void showABoxThen(bool& boxReturned, std::function<void()> whileOpen);

    std::optional<ScopedTrayAvailability> m_tray;
};

void TestTray::init()
{
    // Real message boxes: some of these tests close one from the tray.
    setUpMainWindow({.dialogs = false, .recordMessageBoxes = false});
    // A settings file, so that the first activation asks nothing.
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    m_tray.emplace(true);
    createWindows();
}

void TestTray::cleanup()
{
    tearDownMainWindow();
    m_tray.reset();
}

void TestTray::showAndMinimizeIntoTray()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->showMinimized();
    QTRY_VERIFY(m_form->isHidden());
}

bool TestTray::programEndsWithin(int milliseconds)
{
    bool limitReached = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &limit, [&] {
        limitReached = true;
        QCoreApplication::exit(1);
    });
    limit.start(milliseconds);
    QApplication::exec();
    return !limitReached;
}

void TestTray::showABoxThen(bool& boxReturned, std::function<void()> whileOpen)
{
    QTimer::singleShot(0, m_form.get(), [this, &boxReturned] {
        MessageBox::show(m_form.get(), QStringLiteral("Connection failure - Check Settings"));
        boxReturned = true;
    });
    // The box runs an event loop of its own: look for it from there.
    auto* poll = new QTimer(m_form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, whileOpen = std::move(whileOpen)] {
        if (!QApplication::activeModalWidget())
            return;
        poll->stop();
        whileOpen();
    });
    poll->start(10);
}

void TestTray::iconFromCreationWithoutTooltipOrMenu()
{
    // Before the window is ever shown.
    QVERIFY(m_form->TrayIcon1->isVisible());
    QVERIFY(m_form->TrayIcon1->toolTip().isEmpty());
    QVERIFY(!m_form->TrayIcon1->contextMenu());
    QVERIFY(m_form->TrayIcon1->icon().availableSizes().contains(QSize(16, 16)));
}

void TestTray::minimizeHidesIntoTheTray()
{
    showAndMinimizeIntoTray();
    QVERIFY(m_form->TrayIcon1->isVisible());
    // Hiding into the tray is no reason to end the program.
    QVERIFY(!programEndsWithin(200));
}

void TestTray::minimizeWithoutTrayIsOrdinary()
{
    m_tray.emplace(false);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->showMinimized();
    QTRY_VERIFY(m_form->isMinimized());
    // A hide would follow the minimize at once: give it the time to show that none comes.
    QTest::qWait(50);
    QVERIFY(m_form->isVisible());
}

void TestTray::clicksOnTheIcon_data()
{
    using Reasons = QList<QSystemTrayIcon::ActivationReason>;
    QTest::addColumn<Reasons>("reasons");
    QTest::addColumn<bool>("restored");

    QTest::newRow("left double-click")
        << Reasons{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick} << true;
    QTest::newRow("double-click alone") << Reasons{QSystemTrayIcon::DoubleClick} << true;
    QTest::newRow("left click") << Reasons{QSystemTrayIcon::Trigger} << false;
    QTest::newRow("two left clicks")
        << Reasons{QSystemTrayIcon::Trigger, QSystemTrayIcon::Trigger} << false;
    QTest::newRow("right click") << Reasons{QSystemTrayIcon::Context} << false;
    QTest::newRow("right double-click")
        << Reasons{QSystemTrayIcon::Context, QSystemTrayIcon::Context} << true;
    QTest::newRow("middle double-click")
        << Reasons{QSystemTrayIcon::MiddleClick, QSystemTrayIcon::MiddleClick} << true;
    QTest::newRow("right then middle")
        << Reasons{QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick} << false;
}

void TestTray::clicksOnTheIcon()
{
    QFETCH(QList<QSystemTrayIcon::ActivationReason>, reasons);
    QFETCH(bool, restored);
    showAndMinimizeIntoTray();

    for (QSystemTrayIcon::ActivationReason reason : reasons)
        emit m_form->TrayIcon1->activated(reason);
    QTest::qWait(20);

    QCOMPARE(m_form->isVisible(), restored);
    if (restored) {
        QVERIFY(!m_form->isMinimized());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Restored, it minimizes into the tray again.
        m_form->showMinimized();
        QTRY_VERIFY(m_form->isHidden());
    }
}

void TestTray::slowSecondClickIsNoDoubleClick()
{
    showAndMinimizeIntoTray();
    emit m_form->TrayIcon1->activated(QSystemTrayIcon::Context);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    emit m_form->TrayIcon1->activated(QSystemTrayIcon::Context);
    QTest::qWait(20);
    QVERIFY(m_form->isHidden());
    // ...but it starts a new pair.
    emit m_form->TrayIcon1->activated(QSystemTrayIcon::Context);
    QTRY_VERIFY(m_form->isVisible());
}

void TestTray::closingFromTheTrayEndsTheProgram()
{
    showAndMinimizeIntoTray();
    QTimer::singleShot(0, m_form.get(), &QWidget::close);
    QVERIFY(programEndsWithin(5000));
    QVERIFY(!m_form->TrayIcon1->isVisible());
}

void TestTray::closingWithAMessageBoxOpenEndsTheProgram()
{
    showAndMinimizeIntoTray();
    bool boxReturned = false;
    bool boxWasOpen = false;
    showABoxThen(boxReturned, [&] {
        boxWasOpen = QApplication::activeModalWidget() != nullptr;
        m_form->close();
    });
    QVERIFY(programEndsWithin(5000));
    QVERIFY(boxWasOpen);
    QVERIFY(boxReturned);
}

void TestTray::messageBoxClosedInTheTrayKeepsTheProgram()
{
    showAndMinimizeIntoTray();
    bool boxReturned = false;
    showABoxThen(boxReturned, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(!programEndsWithin(500));
    QVERIFY(boxReturned);
    QVERIFY(m_form->isHidden());
}

VB_TEST_MAIN(TestTray)
#include "tst_tray.moc"
