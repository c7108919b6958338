// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings dialog: its look, what Save stores and Cancel keeps, and a save that fails.

#include "DialogTestHelpers.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui/PasswordLoader.h"
#include "secrets/PasswordStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

// Works the real settings dialog as a user would and checks that its fields, the login settings in
// memory, the settings file and the secret store end up as they should. A test prepares the stored
// or in-memory settings, sets up a WhenModal action and only then calls showWithSettings(),
// because the action has to run while that call is still showing the dialog. What the action sees
// goes into local variables, which are compared once the call has returned. Qt Test runs init()
// and cleanup() around each test and each data row, so every row gets newly created windows.
class TestSettingsDialog final : public QObject, private MainWindowFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        setUpMainWindow({.storeInMemory = true});
        createWindows();
    }
    void cleanup() { tearDownMainWindow(); }

    void looksAsDesigned();
    void cancelShowsStoredValuesNextTime();
    void saveStoresWhatWasTyped_data();
    void saveStoresWhatWasTyped();
    void fieldsTakeAnyLength();
    void passwordNotRemembered();
    void failedWriteKeepsDialogOpen_data();
    void failedWriteKeepsDialogOpen();
};

void TestSettingsDialog::looksAsDesigned()
{
    TForm2& dialog = settingsDialog();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vaskel-Bellcast - Settings"));
    // Equal minimum and maximum sizes keep the window from being resized, and the fixed positions
    // below rely on that.
    QCOMPARE(dialog.minimumSize(), QSize(320, 110));
    QCOMPARE(dialog.maximumSize(), QSize(320, 110));
    // The mask joins both hints, so the check fails if either button is asked for.
    QVERIFY(
        !(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Each rect is x, y, width and height. The two buttons are centred as a pair: Button1 starts
    // at 78 and Button2 ends at 166 + 75 = 241, which leaves 79 of the 320 pixels on the right.
    // Edit2 ends at 264 + 50 = 314, just inside the window.
    const QList<std::pair<QWidget*, QRect>> geometry{
        {dialog.Image1, {0, 0, 320, 110}},   {dialog.Label1, {14, 15, 47, 13}},
        {dialog.Label3, {192, 15, 67, 13}},  {dialog.Label2, {6, 40, 59, 13}},
        {dialog.Edit1, {70, 11, 110, 21}},   {dialog.Edit2, {264, 11, 50, 21}},
        {dialog.Edit3, {70, 36, 110, 21}},   {dialog.Button1, {78, 72, 75, 25}},
        {dialog.Button2, {166, 72, 75, 25}},
    };
    for (const auto& [control, rect] : geometry) {
        // A failed check leaves the test function, so a null control is reported here and not
        // dereferenced on the next line.
        QVERIFY(control);
        QCOMPARE(control->geometry(), rect);
    }
    // The background lies under everything else.
    QCOMPARE(dialog.children().constFirst(), dialog.Image1);

    QCOMPARE(dialog.Label1->text(), QStringLiteral("Host-IP:"));
    QCOMPARE(dialog.Label3->text(), QStringLiteral("RCON-Port:"));
    QCOMPARE(dialog.Label2->text(), QStringLiteral("Password:"));
    QCOMPARE(dialog.Button1->text(), QStringLiteral("Save"));
    QCOMPARE(dialog.Button2->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.Edit3->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.Edit1->font().pixelSize(), 11);
    QCOMPARE(dialog.Label1->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(dialog.Edit1->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));

    // The focus chain also holds widgets that take no focus, such as labels, so a label created
    // between two of these controls would break a pair. Five controls give four pairs; the link
    // from Button2 back to the start is not checked.
    const QList<QWidget*> tabOrder{dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Button1,
                                   dialog.Button2};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        QCOMPARE(tabOrder[i]->nextInFocusChain(), tabOrder[i + 1]);
}

void TestSettingsDialog::cancelShowsStoredValuesNextTime()
{
    // Goes to the file and the store only. The settings in memory keep their defaults, which lets
    // the checks below tell the two apart.
    saveLoginSettings({QStringLiteral("10.1.2.3"), QStringLiteral("4711"), QStringLiteral("pw")});
    TForm2& dialog = settingsDialog();

    QStringList shown;
    {
        // Lives in its own block so that it is gone before the second action is set up for the
        // same dialog.
        const WhenModal typeThenCancel(&dialog, [&] {
            // Read before anything is typed, so this is what the dialog loaded. The comparison
            // waits until after the call, because a failed check in here would only leave the
            // lambda.
            shown = fieldsOf(dialog);
            retype(dialog.Edit2, QStringLiteral("9999"));
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        });
        dialog.showWithSettings();
        QVERIFY(!typeThenCancel.leftOpen());
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("10.1.2.3"), QStringLiteral("4711"),
                                 QStringLiteral("pw")}));
    // Cancel must not even copy the loaded values into memory: they stay at the defaults, neither
    // 4711 nor 9999.
    QCOMPARE(fieldsOf(m_state.LoginSettings), defaultLoginFields());
    QCOMPARE(loadLoginSettings().RconPort, QStringLiteral("4711"));

    {
        const WhenModal lookThenCancel(&dialog, [&] {
            shown = fieldsOf(dialog);
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        });
        // The same dialog object is shown again, so the 9999 left in its field has to be replaced
        // by a fresh load.
        dialog.showWithSettings();
        QVERIFY(!lookThenCancel.leftOpen());
    }
    // Index 1 is the port, in the order host, port, password.
    QCOMPARE(shown.at(1), QStringLiteral("4711"));
}

void TestSettingsDialog::saveStoresWhatWasTyped_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("password");

    // The port is kept as text: nothing between the field and the file may reject it or turn it
    // into a number.
    QTest::newRow("port not a number") << "bf2.example.net"
                                       << "abc"
                                       << "s3cret";
    QTest::newRow("empty password") << "10.0.0.7"
                                    << "16711"
                                    << "";
    // Characters that have a meaning in an ini file: separator, comment, section and quotes. They
    // must come back unchanged.
    QTest::newRow("password like file syntax") << "10.0.0.8"
                                               << "6712"
                                               << "a=b;[Login]\"'";
    QTest::newRow("empty fields") << ""
                                  << ""
                                  << "";
}

void TestSettingsDialog::saveStoresWhatWasTyped()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, password);
    // An earlier password, so that an empty one must really replace it.
    saveLoginSettings(
        {QStringLiteral("old.example"), QStringLiteral("1111"), QStringLiteral("old-secret")});
    // Starts the list afresh, so the check at the end covers only boxes shown by the dialog.
    m_boxes->texts.clear();

    TForm2& dialog = settingsDialog();
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit1, host);
        retype(dialog.Edit2, port);
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showWithSettings();

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fieldsOf(m_state.LoginSettings), (QStringList{host, port, password}));

    const QStringList file = settingsFileLines();
    // QStringList::contains compares whole entries, so the line must match exactly, with nothing
    // added after the value.
    QVERIFY(file.contains(QStringLiteral("Host-IP=") + host));
    QVERIFY(file.contains(QStringLiteral("RCON-Port=") + port));
    // The password belongs in the secret store; not even a line with its key may reach the file.
    for (const QString& line : file)
        QVERIFY2(!line.startsWith(QStringLiteral("Password"), Qt::CaseInsensitive),
                 qPrintable(line));

    // Reads everything back the way a later start would, while m_store.secret below shows what the
    // store itself was given.
    const TLoginSettings stored = loadLoginSettings();
    QCOMPARE(stored.HostIP, host);
    QCOMPARE(stored.RconPort, port);
    QCOMPARE(stored.RconPassword, password);
    QCOMPARE(m_store.secret, password);
    QVERIFY(m_boxes->texts.isEmpty());
}

void TestSettingsDialog::fieldsTakeAnyLength()
{
    // QLineEdit cuts text at 32767 characters unless told otherwise.
    const QString longHost(40000, u'h');
    // setText() obeys the length limit too, so with the default limit 40000 characters would come
    // back as 32767.
    const QString longPort(40000, u'7');
    TForm2& dialog = settingsDialog();
    const WhenModal fillThenSave(&dialog, [&] {
        dialog.Edit1->setText(longHost);
        dialog.Edit2->setText(longPort);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showWithSettings();

    QVERIFY(!fillThenSave.leftOpen());
    QCOMPARE(m_state.LoginSettings.HostIP, longHost);
    QCOMPARE(m_state.LoginSettings.RconPort, longPort);
}

void TestSettingsDialog::passwordNotRemembered()
{
    // No store answers: the password is used for this session only, and said so,
    // after the opening said that no stored password could be read (a settings
    // file exists, so one may have been saved).
    m_store.reachable = false;
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=6711\r\n");
    const QString password = QStringLiteral("session-only");
    TForm2& dialog = settingsDialog();
    bool openWhileTold = false;
    const ScopedMessageBoxInterceptor tell([&](const QString& text) {
        m_boxes->texts << text;
        // Overwritten by each box, so the value that remains belongs to the last one, the notice
        // that follows Save.
        openWhileTold = dialog.isVisible();
    });
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showWithSettings();

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_boxes->texts, (QStringList{storeUnreadableText(), passwordNotRememberedText()}));
    QVERIFY(openWhileTold);
    // The file above names the default address and port, so only the password differs from the
    // defaults.
    QCOMPARE(fieldsOf(m_state.LoginSettings),
             (QStringList{defaultLoginFields()[0], defaultLoginFields()[1], password}));
    QVERIFY(settingsFileExists());
    for (const QString& line : settingsFileLines())
        QVERIFY2(!line.contains(password), qPrintable(line));
}

void TestSettingsDialog::failedWriteKeepsDialogOpen_data()
{
    QTest::addColumn<bool>("noPlaceForTheFile");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("reportMentions");

    QTest::newRow("file cannot be created") << true << "bf2.example.net"
                                            << "VaskelBellcast.ini";
    // A pasted text keeps its line break, which the settings file cannot hold.
    QTest::newRow("line break in address") << false << "bf2.example.net\n10.0.0.1"
                                           << "line break";
}

void TestSettingsDialog::failedWriteKeepsDialogOpen()
{
    QFETCH(bool, noPlaceForTheFile);
    QFETCH(QString, host);
    QFETCH(QString, reportMentions);

    const QStringList before{QStringLiteral("keep.example"), QStringLiteral("1234"),
                             QStringLiteral("keep")};
    // Set in memory only, with values unlike the typed ones, so a save that changes memory before
    // it has succeeded shows up.
    m_state.LoginSettings = {before[0], before[1], before[2]};
    // Declared out here because the changed start directory must last until the end of the test,
    // not just to the end of the if block.
    std::optional<ScopedStartDir> startDir;
    if (noPlaceForTheFile) {
        // A file where the directory should be: no settings file can be created below it.
        const QString notADirectory = m_dir->filePath(QStringLiteral("not-a-directory"));
        writeBytes(notADirectory, {});
        startDir.emplace(notADirectory);
    }

    TForm2& dialog = settingsDialog();
    bool openAfterSave = false;
    QStringList fieldsAfterSave;
    const WhenModal typeSaveThenCancel(&dialog, [&] {
        dialog.Edit1->setText(host);
        retype(dialog.Edit2, QStringLiteral("9999"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        // Noted between the two clicks: Cancel closes the dialog straight afterwards, and without
        // that click showWithSettings() would not return.
        openAfterSave = dialog.isVisible();
        fieldsAfterSave = fieldsOf(dialog);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    dialog.showWithSettings();

    QVERIFY(openAfterSave);
    // What was typed must survive the failure so that it can be corrected. The password field is
    // left out of the comparison.
    QCOMPARE(fieldsAfterSave.mid(0, 2), (QStringList{host, QStringLiteral("9999")}));
    QCOMPARE(fieldsOf(m_state.LoginSettings), before);
    // A save that fails at the file must not have put the password into the store.
    QCOMPARE(m_store.writes, 0);
    QVERIFY(!QFile::exists(SettingsPath()));
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts[0].contains(reportMentions), qPrintable(m_boxes->texts[0]));
}

VB_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
