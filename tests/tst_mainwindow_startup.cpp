// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window at start-up: the order of the first-run dialog and loading,
// and the state loaded once, at the first activation.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>

class TestMainWindowStartup final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init() { setUpMainWindow(); }
    void cleanup() { tearDownMainWindow(); }

    void firstStartOpensTheSettingsDialogBeforeLoading();
    void startWithSettingsFileRestoresTheSavedState_data();
    void startWithSettingsFileRestoresTheSavedState();
    void unknownIntervalLeavesNoChoiceAndSavesEmpty();
    void activationWorkRunsOnce();
};

void TestMainWindowStartup::firstStartOpensTheSettingsDialogBeforeLoading()
{
    // A message file but no settings file: the dialog comes first, the messages after.
    writeBytes(MessagesPath(), "first\r\nsecond");
    QString memoWhileDialogOpen = QStringLiteral("<dialog never opened>");
    QString choiceWhileDialogOpen;
    ModalCloser closer([&](QWidget*) {
        memoWhileDialogOpen = m_form->Memo1->toPlainText();
        choiceWhileDialogOpen = m_form->ComboBox1->currentText();
    });

    createWindows();
    QVERIFY(show());
    QTRY_COMPARE(m_form->Memo1->toPlainText(), QStringLiteral("first\nsecond"));

    QCOMPARE(closer.titles, QStringList{QStringLiteral("Vaskel-Bellcast - Settings")});
    QCOMPARE(memoWhileDialogOpen, QString());
    QCOMPARE(choiceWhileDialogOpen, QStringLiteral("15 minutes"));
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("15 minutes"));
    QVERIFY(!m_form->CheckBox1->isChecked());
    // Choosing from code does not apply the interval: the timer keeps its 5 s.
    QCOMPARE(m_form->Timer1->interval(), 5000);
    // Cancelled: nothing was written, so the next start asks again.
    QVERIFY(!QFile::exists(SettingsPath()));
    QVERIFY(m_boxes->texts.isEmpty());
}

void TestMainWindowStartup::startWithSettingsFileRestoresTheSavedState_data()
{
    QTest::addColumn<QByteArray>("interval");
    QTest::addColumn<QByteArray>("multi");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("checked");

    QTest::newRow("1 minute, single") << QByteArray("1 minute") << QByteArray("0") << 0 << false;
    QTest::newRow("3 minutes, multi") << QByteArray("3 minutes") << QByteArray("1") << 1 << true;
    QTest::newRow("10 minutes") << QByteArray("10 minutes") << QByteArray("0") << 3 << false;
    QTest::newRow("labels match whole and case-sensitive")
        << QByteArray("5 Minutes") << QByteArray("1") << -1 << true;
    QTest::newRow("empty interval") << QByteArray("") << QByteArray("0") << -1 << false;
}

void TestMainWindowStartup::startWithSettingsFileRestoresTheSavedState()
{
    QFETCH(QByteArray, interval);
    QFETCH(QByteArray, multi);
    QFETCH(int, row);
    QFETCH(bool, checked);
    writeBytes(SettingsPath(), settingsFileText(interval, multi));
    writeBytes(MessagesPath(), "alpha\r\nbeta\r\n");
    ModalCloser closer;

    createWindows();
    // Creating the window loads the login settings.
    QCOMPARE(m_state.LoginSettings.HostIP, QStringLiteral("10.1.2.3"));
    QCOMPARE(m_state.LoginSettings.RconPort, QStringLiteral("4711"));
    QVERIFY(show());

    QTRY_COMPARE(m_form->Memo1->toPlainText(), QStringLiteral("alpha\nbeta\n"));
    QVERIFY2(closer.titles.isEmpty(), qPrintable(closer.titles.join(u',')));
    QCOMPARE(m_form->ComboBox1->currentIndex(), row);
    QCOMPARE(m_form->CheckBox1->isChecked(), checked);
    QCOMPARE(m_form->Timer1->interval(), 5000);
    QVERIFY(m_boxes->texts.isEmpty());
}

void TestMainWindowStartup::unknownIntervalLeavesNoChoiceAndSavesEmpty()
{
    writeBytes(SettingsPath(), settingsFileText("2 minutes", "0"));
    ModalCloser closer;
    createWindows();
    QVERIFY(show());
    QTRY_VERIFY(m_form->isActiveWindow());

    QCOMPARE(m_form->ComboBox1->currentIndex(), -1);
    QCOMPARE(m_form->ComboBox1->currentText(), QString());
    m_form->Button1Click();
    // Stored present and empty, which reads back as empty rather than the default.
    QCOMPARE(loadRunSettings().Interval, QString());
}

void TestMainWindowStartup::activationWorkRunsOnce()
{
    ModalCloser closer;
    createWindows();
    QVERIFY(show());
    QTRY_COMPARE(closer.titles.size(), 1);

    // Neither a new activation nor a restore loads the state or asks again.
    writeBytes(MessagesPath(), "loaded later");
    m_form->Memo1->setPlainText(QStringLiteral("typed"));
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m_form.get(), &activate);
    // Time for a second load or dialog, which must not come.
    QTest::qWait(50);

    QCOMPARE(closer.titles.size(), 1);
    QCOMPARE(m_form->Memo1->toPlainText(), QStringLiteral("typed"));
}

VB_TEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindow_startup.moc"
