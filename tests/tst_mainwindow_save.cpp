// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Save in the main window: what it writes, in which order, and when it may be pressed.

#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

class TestMainWindowSave final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init() { setUpMainWindow(); }
    void cleanup() { tearDownMainWindow(); }

    void saveWritesRunSettingsThenMessages();
    void saveKeepsTheLoginSection();
    void failedSettingsWriteSkipsTheMessages();
    void saveIsDisabledWhileRunning();
};

void TestMainWindowSave::saveWritesRunSettingsThenMessages()
{
    createWindows();
    m_form->ComboBox1->setCurrentIndex(3);
    m_form->CheckBox1->setChecked(true);
    // A no-break space stays one; a Shift+Enter break is stored as a line break.
    m_form->Memo1->setPlainText(QStringLiteral("alpha\nbeta\u00a0gamma\n"));
    QTextCursor cursor(m_form->Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("soft") + QChar(QChar::LineSeparator) + QStringLiteral("end"));

    m_form->Button1Click();

    const RunSettings saved = loadRunSettings();
    QCOMPARE(saved.Interval, QStringLiteral("10 minutes"));
    QCOMPARE(saved.Multi, true);
    // Written as the box's text with CR LF line breaks and no line break added at the end.
    const QString expected = QStringLiteral("alpha\r\nbeta\u00a0gamma\r\nsoft\r\nend");
    QCOMPARE(readBytes(MessagesPath()), expected.toLocal8Bit());
    QCOMPARE(loadMessages().value_or(QString()),
             QStringLiteral("alpha\nbeta\u00a0gamma\nsoft\nend"));

    // Unchecked and emptied: "0" and an empty file.
    m_form->CheckBox1->setChecked(false);
    m_form->Memo1->clear();
    m_form->Button1Click();
    QCOMPARE(loadRunSettings().Multi, false);
    QCOMPARE(readBytes(MessagesPath()), QByteArray());
    QVERIFY(QFile::exists(MessagesPath()));
}

void TestMainWindowSave::saveKeepsTheLoginSection()
{
    writeBytes(SettingsPath(), settingsFileText("1 minute", "0"));
    createWindows();
    m_form->ComboBox1->setCurrentIndex(2);
    m_form->Button1Click();

    const TLoginSettings login = loadLoginSettings();
    QCOMPARE(login.HostIP, QStringLiteral("10.1.2.3"));
    QCOMPARE(login.RconPort, QStringLiteral("4711"));
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("5 minutes"));
}

void TestMainWindowSave::failedSettingsWriteSkipsTheMessages()
{
    // A directory where the settings file should be: the write fails.
    QVERIFY(QDir(StartDir()).mkdir(QStringLiteral("VaskelBellcast.ini")));
    createWindows();
    m_form->Memo1->setPlainText(QStringLiteral("not to be saved"));
    // The directory was already reported at start, as a settings file that
    // cannot be read; here only Save's report counts.
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().startsWith(QStringLiteral("Cannot read ")),
             qPrintable(m_boxes->texts.first()));
    m_boxes->texts.clear();

    QVERIFY_THROWS_EXCEPTION(VbError, m_form->Button1Click());
    QVERIFY(!QFile::exists(MessagesPath()));

    // Pressed by the user, the failure goes to the error report and the window carries on.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().contains(QStringLiteral("VaskelBellcast.ini")),
             qPrintable(m_boxes->texts.first()));
    QVERIFY(!QFile::exists(MessagesPath()));
}

void TestMainWindowSave::saveIsDisabledWhileRunning()
{
    createWindows();
    QVERIFY(m_form->Button1->isEnabled());
    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Button2->text(), QStringLiteral("Stop"));
    QVERIFY(!m_form->Button1->isEnabled());
    QVERIFY(!m_form->Settings1->isEnabled());
    QVERIFY(m_form->Info1->isEnabled());

    QTest::mouseClick(m_form->Button2, Qt::LeftButton);
    QCOMPARE(m_form->Button2->text(), QStringLiteral("Start"));
    QVERIFY(m_form->Button1->isEnabled());
    QVERIFY(m_form->Settings1->isEnabled());
    QVERIFY(!m_form->Timer1->isActive());
}

VB_TEST_MAIN(TestMainWindowSave)
#include "tst_mainwindow_save.moc"
