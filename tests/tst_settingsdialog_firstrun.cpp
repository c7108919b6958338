// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings dialog as the first start opens it, before any settings file exists.

#include "DialogTestHelpers.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui/PasswordLoader.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

// Opens the dialog through showOnFirstRun(), which also takes the main window's interval box, and
// checks what that first opening shows, stores and reports. Two tests use the fixture's in-memory
// store, one of them set to be unreachable; the other swaps in the desktop's secret store and is
// skipped when that cannot be reached. The settings file decides what counts as a first run, so
// the tests check whether it exists after Save or Cancel.
class TestSettingsDialogFirstRun final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        setUpMainWindow({.storeInMemory = true});
        createWindows();
    }
    void cleanup() { tearDownMainWindow(); }

    void firstRunCancelWritesNothing();
    void firstRunSaveKeepsPasswordOutOfFile();
    void firstRunWithNoStoreComesFirst();
};

void TestSettingsDialogFirstRun::firstRunCancelWritesNothing()
{
    // No interval is chosen yet, so the "15 minutes" seen later must come from showOnFirstRun().
    QCOMPARE(m_form->ComboBox1->currentIndex(), -1);
    TForm2& dialog = settingsDialog();
    QStringList shown;
    QString intervalWhileOpen;
    const WhenModal lookThenCancel(&dialog, [&] {
        shown = fieldsOf(dialog);
        // Read while the dialog is open: the interval is already set before the user decides
        // between Save and Cancel.
        intervalWhileOpen = m_form->ComboBox1->currentText();
        // Gives Cancel something to discard.
        retype(dialog.Edit2, QStringLiteral("1"));
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    dialog.showOnFirstRun(m_form->ComboBox1);

    QVERIFY(!lookThenCancel.leftOpen());
    QCOMPARE(shown, defaultLoginFields());
    QCOMPARE(intervalWhileOpen, QStringLiteral("15 minutes"));
    // Nothing written, so the next start asks again.
    QVERIFY(!QFile::exists(SettingsPath()));
    QVERIFY(!settingsFileExists());
    QCOMPARE(fieldsOf(m_state.LoginSettings), defaultLoginFields());
}

void TestSettingsDialogFirstRun::firstRunSaveKeepsPasswordOutOfFile()
{
    // The desktop's own store, under an entry of this test process alone.
    if (!secretStoreReachable())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");
    DesktopSecretStore desktopStore(
        QStringLiteral("Vaskel-Bellcast-test-dialog-%1").arg(QCoreApplication::applicationPid()));
    // The entry is named after address and port. The test saves with both defaults unchanged, so
    // this is the key the dialog will use.
    const QString entry = passwordEntryKey(defaultLoginFields()[0], defaultLoginFields()[1]);
    // Clears the entry so that the password read later can only come from this save. remove() has
    // to report success even when there is nothing to remove.
    QVERIFY(desktopStore.remove(entry));
    const ScopedPasswordStore useDesktopStore(desktopStore);

    const QString password = QStringLiteral("first-secret");
    TForm2& dialog = settingsDialog();
    QStringList shown;
    const WhenModal typeThenSave(&dialog, [&] {
        shown = fieldsOf(dialog);
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showOnFirstRun(m_form->ComboBox1);

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(shown, defaultLoginFields());
    QCOMPARE(m_form->ComboBox1->currentText(), QStringLiteral("15 minutes"));
    QCOMPARE(fieldsOf(m_state.LoginSettings),
             (QStringList{defaultLoginFields()[0], defaultLoginFields()[1], password}));
    // Joined into one text so that a failure shows which boxes appeared.
    QVERIFY2(m_boxes->texts.isEmpty(), qPrintable(m_boxes->texts.join(u'\n')));

    QVERIFY(settingsFileExists());
    const QStringList file = settingsFileLines();
    QVERIFY(file.contains(QStringLiteral("Host-IP=127.0.0.1")));
    QVERIFY(file.contains(QStringLiteral("RCON-Port=6711")));
    // Looks for the key and for the password itself, so that it is also found under another name
    // or in the middle of a line.
    for (const QString& line : file) {
        QVERIFY2(!line.startsWith(QStringLiteral("Password"), Qt::CaseInsensitive),
                 qPrintable(line));
        QVERIFY2(!line.contains(password), qPrintable(line));
    }

    const SecretStore::ReadResult stored = desktopStore.read(entry);
    // Removed before the comparisons, because a failed one leaves the function at once and the
    // entry would stay in the desktop's store.
    QVERIFY(desktopStore.remove(entry));
    QCOMPARE(stored.status, SecretStore::Status::Found);
    QCOMPARE(stored.secret, password);
}

void TestSettingsDialogFirstRun::firstRunWithNoStoreComesFirst()
{
    // A desktop without a keyring: nothing was ever saved here, so there is
    // nothing that could not be read, and the dialog is the first thing shown.
    m_store.reachable = false;
    TForm2& dialog = settingsDialog();
    // A placeholder that no box would show: if the action never ran, the comparison with an empty
    // list would fail instead of passing by accident.
    QStringList boxesWhenOpen = {QStringLiteral("<not opened>")};
    QStringList shown;
    const WhenModal lookThenSave(&dialog, [&] {
        boxesWhenOpen = m_boxes->texts;
        shown = fieldsOf(dialog);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showOnFirstRun(m_form->ComboBox1);

    QVERIFY(!lookThenSave.leftOpen());
    QCOMPARE(boxesWhenOpen, QStringList());
    QCOMPARE(shown, defaultLoginFields());
    // Saving still writes the file when the store is unreachable; only the password depends on the
    // store.
    QVERIFY(settingsFileExists());
    // Once a file exists, the store that cannot be read is worth the notice.
    m_boxes->texts.clear();
    const WhenModal cancel(&dialog, [&] { QTest::mouseClick(dialog.Button2, Qt::LeftButton); });
    dialog.showWithSettings();
    // Exactly one box: the notice at opening. Cancel adds none.
    QCOMPARE(m_boxes->texts, QStringList{storeUnreadableText()});
}

VB_TEST_MAIN(TestSettingsDialogFirstRun)
#include "tst_settingsdialog_firstrun.moc"
