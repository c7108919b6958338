// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the settings dialog closes: by its buttons, Enter (Save, or the button
// that has the focus), Escape and the close box (Cancel), and not while the
// secret store is still answering a save.

#include "DialogTestHelpers.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit2.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/SettingsFile.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A store that acts on the dialog while it is being written to, as the desktop's
// store lets events in while it waits for its answer.
class StoreThatLetsEventsIn final : public SecretStore
{
public:
    // Runs inside the first write(), while the save that called it is still on the call stack.
    std::function<void()> duringWrite;
    int writes = 0;

    void startRead(const QString&, QObject* context, ReadCallback done) override
    {
        // The answer is queued, so it arrives through the event loop and not before startRead()
        // has returned. Qt drops the call if context is destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done)] {
                done({Status::NotFound, {}});
            },
            Qt::QueuedConnection);
    }
    ReadResult read(const QString&) override { return {Status::NotFound, {}}; }
    bool remove(const QString&) override { return true; }
    bool write(const QString&, const QString&) override
    {
        // The count goes up before the hook is looked at, so every write is counted but only the
        // first runs the hook. If a second save slipped through, writes would become 2 without
        // starting the hook over again.
        if (++writes == 1 && duringWrite)
            duringWrite();
        return true;
    }
};

} // namespace

// Tells a save from a cancel by three signs: the dialog's result, the settings in memory and what
// is stored. Every test types a value that differs from the stored or default one, so that a wrong
// way of closing leaves a trace.
class TestSettingsDialogClosing final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        setUpMainWindow({.storeInMemory = true});
        createWindows();
    }
    void cleanup() { tearDownMainWindow(); }

    void staysPutWhileTheStoreAnswers();
    void enterSavesEscapeCancels_data();
    void enterSavesEscapeCancels();
    void closeBoxActsLikeCancel();
};

void TestSettingsDialogClosing::staysPutWhileTheStoreAnswers()
{
    // The desktop's store answers through the event loop: a close box click or a
    // second Save arriving meanwhile must neither close the dialog under the save
    // nor start a second save inside the first.
    StoreThatLetsEventsIn store;
    // Takes the place of the fixture's in-memory store for this test. Declared after the store, it
    // is destroyed first, so the store outlives its use.
    const ScopedPasswordStore useStore(store);
    TForm2& dialog = settingsDialog();
    bool openDuringWrite = false;
    store.duringWrite = [&] {
        clickCloseBox(&dialog);
        QTest::keyClick(dialog.Edit2, Qt::Key_Escape);
        QTest::keyClick(dialog.Edit2, Qt::Key_Return);
        // Direct calls reach the handlers even if the buttons are disabled, so the handlers
        // themselves have to refuse while a save is running.
        dialog.Button1Click();
        dialog.Button2Click();
        openDuringWrite = dialog.isVisible();
    };
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit2, QStringLiteral("4711"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showWithSettings();

    // Starts as false, so this also proves that the store was written to and the hook ran.
    QVERIFY(openDuringWrite);
    // The hook tried Save twice more, by Return and by Button1Click(); neither may lead to another
    // write.
    QCOMPARE(store.writes, 1);
    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The outer save must still finish normally after all those attempts.
    QCOMPARE(m_state.LoginSettings.RconPort, QStringLiteral("4711"));

    // Once saved, the close box works again.
    const WhenModal closeAgain(&dialog, [&] { clickCloseBox(&dialog); });
    dialog.showWithSettings();
    QVERIFY(closeAgain.acted());
    QVERIFY(!closeAgain.leftOpen());
}

void TestSettingsDialogClosing::enterSavesEscapeCancels_data()
{
    // The control is given by name because Qt Test builds the rows before init() runs, when there
    // is no dialog to point to yet.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("saves");

    QTest::newRow("Return in address") << "Edit1" << int(Qt::Key_Return) << false << true;
    // The keypad key has its own code, Key_Enter, and comes with the keypad modifier, so it is
    // tried separately from Return.
    QTest::newRow("keypad Enter in port") << "Edit2" << int(Qt::Key_Enter) << true << true;
    QTest::newRow("Return in password") << "Edit3" << int(Qt::Key_Return) << false << true;
    QTest::newRow("Return on Save") << "Button1" << int(Qt::Key_Return) << false << true;
    QTest::newRow("keypad Enter on Save") << "Button1" << int(Qt::Key_Enter) << true << true;
    // The focused button wins over Save: Return here must cancel, although it saves from the text
    // fields.
    QTest::newRow("Return on Cancel") << "Button2" << int(Qt::Key_Return) << false << false;
    QTest::newRow("Escape in password") << "Edit3" << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Escape on Save") << "Button1" << int(Qt::Key_Escape) << false << false;
}

void TestSettingsDialogClosing::enterSavesEscapeCancels()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, saves);

    TForm2& dialog = settingsDialog();
    const QHash<QString, QWidget*> widgets{{"Edit1", dialog.Edit1},
                                           {"Edit2", dialog.Edit2},
                                           {"Edit3", dialog.Edit3},
                                           {"Button1", dialog.Button1},
                                           {"Button2", dialog.Button2}};
    QWidget* target = widgets.value(focus);
    // An unknown name yields a null pointer, so a misspelt row fails here.
    QVERIFY(target);

    const WhenModal typeThenPress(&dialog, [&] {
        // Changes the port first, so that saving and cancelling leave different results. The focus
        // moves afterwards, so that the key reaches the control named by the row.
        retype(dialog.Edit2, QStringLiteral("9999"));
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    });
    dialog.showWithSettings();

    QVERIFY(typeThenPress.acted());
    QVERIFY(!typeThenPress.leftOpen());
    QVERIFY(m_boxes->texts.isEmpty());
    if (saves) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(settingsFileLines().contains(QStringLiteral("RCON-Port=9999")));
        QCOMPARE(m_state.LoginSettings.RconPort, QStringLiteral("9999"));
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // This test stores nothing beforehand, so a file could only come from the key press.
        QVERIFY(!settingsFileExists());
        QCOMPARE(fieldsOf(m_state.LoginSettings), defaultLoginFields());
    }
}

void TestSettingsDialogClosing::closeBoxActsLikeCancel()
{
    saveLoginSettings({QStringLiteral("10.1.2.3"), QStringLiteral("4711"), QString()});
    TForm2& dialog = settingsDialog();
    const WhenModal typeThenClose(&dialog, [&] {
        retype(dialog.Edit1, QStringLiteral("typed.example"));
        clickCloseBox(&dialog);
    });
    dialog.showWithSettings();

    QVERIFY(typeThenClose.acted());
    QVERIFY(!typeThenClose.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fieldsOf(m_state.LoginSettings), defaultLoginFields());
    QCOMPARE(loadLoginSettings().HostIP, QStringLiteral("10.1.2.3"));
}

VB_TEST_MAIN(TestSettingsDialogClosing)
#include "tst_settingsdialog_closing.moc"
