#include "DialogTestHelpers.h"
#include "FakeSecretStore.h"
#include "TempStartDir.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui/MessageBox.h"
#include "settings/PasswordLoader.h"
#include "settings/PasswordStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

QStringList fieldsOf(const TLoginSettings& settings)
{
    return {settings.HostIP, settings.RconPort, settings.RconPassword};
}

QStringList fieldsOf(const TForm2& dialog)
{
    return {dialog.Edit1->text(), dialog.Edit2->text(), dialog.Edit3->text()};
}

// Replaces a field's text the way the user does it: by typing.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QStringList settingsFileLines()
{
    QFile file(SettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        lines << QString::fromLocal8Bit(line.trimmed());
    return lines;
}

bool sessionBusConfigured()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// A store that acts on the dialog while it is being written to, as the desktop's
// store lets events in while it waits for its answer.
class StoreThatLetsEventsIn final : public SecretStore
{
public:
    std::function<void()> duringWrite;
    int writes = 0;

    void startRead(const QString&, QObject* context, ReadCallback done) override
    {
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
        if (++writes == 1 && duringWrite)
            duringWrite();
        return true;
    }
};

const QStringList DefaultFields{QStringLiteral("127.0.0.1"), QStringLiteral("6711"), QString()};

} // namespace

class TestSettingsDialog final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void looksAsDesigned();
    void cancelShowsStoredValuesNextTime();
    void saveStoresWhatWasTyped_data();
    void saveStoresWhatWasTyped();
    void fieldsTakeAnyLength();
    void firstRunCancelWritesNothing();
    void firstRunSaveKeepsPasswordOutOfFile();
    void passwordNotRemembered();
    void failedWriteKeepsDialogOpen_data();
    void failedWriteKeepsDialogOpen();
    void staysPutWhileTheStoreAnswers();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
    void closeBoxActsLikeCancel();

private:
    std::unique_ptr<TempStartDir> m_dir;
    // The desktop's store outlives a test and is shared by test programs running
    // side by side: every test has its own store, in memory unless it says otherwise.
    FakeSecretStore m_store;
    std::unique_ptr<ScopedPasswordStore> m_useStore;
    std::unique_ptr<TForm1> m_mainWindow;
    QStringList m_boxes;
    MessageBox::Interceptor m_previousBoxes;
};

void TestSettingsDialog::init()
{
    m_boxes.clear();
    resetStoreUnreadableNotice();
    m_previousBoxes = MessageBox::setInterceptor([this](const QString& text) { m_boxes << text; });
    m_store = FakeSecretStore();
    m_useStore = std::make_unique<ScopedPasswordStore>(m_store);
    m_dir = std::make_unique<TempStartDir>();
    QVERIFY(m_dir->isValid());
    LoginSettings = TLoginSettings{};
    m_mainWindow = std::make_unique<TForm1>();
    Form1 = m_mainWindow.get();
}

void TestSettingsDialog::cleanup()
{
    Form1 = nullptr;
    m_mainWindow.reset();
    MessageBox::setInterceptor(std::move(m_previousBoxes));
    m_dir.reset();
    m_useStore.reset();
}

void TestSettingsDialog::looksAsDesigned()
{
    TForm2 dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vaskel-Bellcast - Settings"));
    QCOMPARE(dialog.minimumSize(), QSize(320, 110));
    QCOMPARE(dialog.maximumSize(), QSize(320, 110));
    QVERIFY(
        !(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    const QList<std::pair<QWidget*, QRect>> geometry{
        {dialog.Image1, {0, 0, 320, 110}},   {dialog.Label1, {14, 15, 47, 13}},
        {dialog.Label3, {192, 15, 67, 13}},  {dialog.Label2, {6, 40, 59, 13}},
        {dialog.Edit1, {70, 11, 110, 21}},   {dialog.Edit2, {264, 11, 50, 21}},
        {dialog.Edit3, {70, 36, 110, 21}},   {dialog.Button1, {78, 72, 75, 25}},
        {dialog.Button2, {166, 72, 75, 25}},
    };
    for (const auto& [control, rect] : geometry) {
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

    const QList<QWidget*> tabOrder{dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Button1,
                                   dialog.Button2};
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        QCOMPARE(tabOrder[i]->nextInFocusChain(), tabOrder[i + 1]);
}

void TestSettingsDialog::cancelShowsStoredValuesNextTime()
{
    saveLoginSettings({QStringLiteral("10.1.2.3"), QStringLiteral("4711"), QStringLiteral("pw")});
    TForm2 dialog;

    QStringList shown;
    {
        const WhenModal typeThenCancel(&dialog, [&] {
            shown = fieldsOf(dialog);
            retype(dialog.Edit2, QStringLiteral("9999"));
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        });
        dialog.Open();
        QVERIFY(!typeThenCancel.leftOpen());
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("10.1.2.3"), QStringLiteral("4711"),
                                 QStringLiteral("pw")}));
    QCOMPARE(fieldsOf(LoginSettings), DefaultFields);
    QCOMPARE(loadLoginSettings().RconPort, QStringLiteral("4711"));

    {
        const WhenModal lookThenCancel(&dialog, [&] {
            shown = fieldsOf(dialog);
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        });
        dialog.Open();
        QVERIFY(!lookThenCancel.leftOpen());
    }
    QCOMPARE(shown.at(1), QStringLiteral("4711"));
}

void TestSettingsDialog::saveStoresWhatWasTyped_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("password");

    QTest::newRow("port not a number") << "bf2.example.net"
                                       << "abc"
                                       << "s3cret";
    QTest::newRow("empty password") << "10.0.0.7"
                                    << "16711"
                                    << "";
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
    m_boxes.clear();

    TForm2 dialog;
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit1, host);
        retype(dialog.Edit2, port);
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fieldsOf(LoginSettings), (QStringList{host, port, password}));

    const QStringList file = settingsFileLines();
    QVERIFY(file.contains(QStringLiteral("Host-IP=") + host));
    QVERIFY(file.contains(QStringLiteral("RCON-Port=") + port));
    for (const QString& line : file)
        QVERIFY2(!line.startsWith(QStringLiteral("Password"), Qt::CaseInsensitive),
                 qPrintable(line));

    const TLoginSettings stored = loadLoginSettings();
    QCOMPARE(stored.HostIP, host);
    QCOMPARE(stored.RconPort, port);
    QCOMPARE(stored.RconPassword, password);
    QCOMPARE(m_store.secret, password);
    QVERIFY(m_boxes.isEmpty());
}

void TestSettingsDialog::fieldsTakeAnyLength()
{
    // QLineEdit cuts text at 32767 characters unless told otherwise.
    const QString longHost(40000, u'h');
    const QString longPort(40000, u'7');
    TForm2 dialog;
    const WhenModal fillThenSave(&dialog, [&] {
        dialog.Edit1->setText(longHost);
        dialog.Edit2->setText(longPort);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(!fillThenSave.leftOpen());
    QCOMPARE(LoginSettings.HostIP, longHost);
    QCOMPARE(LoginSettings.RconPort, longPort);
}

void TestSettingsDialog::firstRunCancelWritesNothing()
{
    QCOMPARE(Form1->ComboBox1->currentIndex(), -1);
    TForm2 dialog;
    QStringList shown;
    QString intervalWhileOpen;
    const WhenModal lookThenCancel(&dialog, [&] {
        shown = fieldsOf(dialog);
        intervalWhileOpen = Form1->ComboBox1->currentText();
        retype(dialog.Edit2, QStringLiteral("1"));
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    dialog.FirstRunOpen(Form1->ComboBox1);

    QVERIFY(!lookThenCancel.leftOpen());
    QCOMPARE(shown, DefaultFields);
    QCOMPARE(intervalWhileOpen, QStringLiteral("15 minutes"));
    // Nothing written, so the next start asks again.
    QVERIFY(!QFile::exists(SettingsPath()));
    QVERIFY(!settingsFileExists());
    QCOMPARE(fieldsOf(LoginSettings), DefaultFields);
}

void TestSettingsDialog::firstRunSaveKeepsPasswordOutOfFile()
{
    // The desktop's own store, under an entry of this test process alone.
    if (!sessionBusConfigured())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");
    KeychainSecretStore desktopStore(
        QStringLiteral("Vaskel-Bellcast-test-dialog-%1").arg(QCoreApplication::applicationPid()));
    const QString entry = passwordEntryKey(Defaults[0], Defaults[1]);
    QVERIFY(desktopStore.remove(entry));
    const ScopedPasswordStore useDesktopStore(desktopStore);

    const QString password = QStringLiteral("first-secret");
    TForm2 dialog;
    QStringList shown;
    const WhenModal typeThenSave(&dialog, [&] {
        shown = fieldsOf(dialog);
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.FirstRunOpen(Form1->ComboBox1);

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(shown, DefaultFields);
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("15 minutes"));
    QCOMPARE(fieldsOf(LoginSettings), (QStringList{DefaultFields[0], DefaultFields[1], password}));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));

    QVERIFY(settingsFileExists());
    const QStringList file = settingsFileLines();
    QVERIFY(file.contains(QStringLiteral("Host-IP=127.0.0.1")));
    QVERIFY(file.contains(QStringLiteral("RCON-Port=6711")));
    for (const QString& line : file) {
        QVERIFY2(!line.startsWith(QStringLiteral("Password"), Qt::CaseInsensitive),
                 qPrintable(line));
        QVERIFY2(!line.contains(password), qPrintable(line));
    }

    const SecretStore::ReadResult stored = desktopStore.read(entry);
    QVERIFY(desktopStore.remove(entry));
    QCOMPARE(stored.status, SecretStore::Status::Found);
    QCOMPARE(stored.secret, password);
}

void TestSettingsDialog::passwordNotRemembered()
{
    // No store answers: the password is used for this session only, and said so,
    // after the opening said that no stored password could be read.
    m_store.reachable = false;
    const QString password = QStringLiteral("session-only");
    TForm2 dialog;
    bool openWhileTold = false;
    MessageBox::setInterceptor([&](const QString& text) {
        m_boxes << text;
        openWhileTold = dialog.isVisible();
    });
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_boxes, (QStringList{storeUnreadableText(), passwordNotRememberedText()}));
    QVERIFY(openWhileTold);
    QCOMPARE(fieldsOf(LoginSettings), (QStringList{DefaultFields[0], DefaultFields[1], password}));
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
    LoginSettings = {before[0], before[1], before[2]};
    if (noPlaceForTheFile) {
        // A file where the directory should be: no settings file can be created below it.
        const QString notADirectory = m_dir->filePath(QStringLiteral("not-a-directory"));
        writeBytes(notADirectory, {});
        StartDir = notADirectory;
    }

    TForm2 dialog;
    bool openAfterSave = false;
    QStringList fieldsAfterSave;
    const WhenModal typeSaveThenCancel(&dialog, [&] {
        dialog.Edit1->setText(host);
        retype(dialog.Edit2, QStringLiteral("9999"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        openAfterSave = dialog.isVisible();
        fieldsAfterSave = fieldsOf(dialog);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(openAfterSave);
    QCOMPARE(fieldsAfterSave.mid(0, 2), (QStringList{host, QStringLiteral("9999")}));
    QCOMPARE(fieldsOf(LoginSettings), before);
    QCOMPARE(m_store.writes, 0);
    QVERIFY(!QFile::exists(SettingsPath()));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].contains(reportMentions), qPrintable(m_boxes[0]));
}

void TestSettingsDialog::staysPutWhileTheStoreAnswers()
{
    // The desktop's store answers through the event loop: a close box click or a
    // second Save arriving meanwhile must neither close the dialog under the save
    // nor start a second save inside the first.
    StoreThatLetsEventsIn store;
    const ScopedPasswordStore useStore(store);
    TForm2 dialog;
    bool openDuringWrite = false;
    store.duringWrite = [&] {
        clickCloseBox(&dialog);
        dialog.Button1Click();
        dialog.Button2Click();
        openDuringWrite = dialog.isVisible();
    };
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit2, QStringLiteral("4711"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(openDuringWrite);
    QCOMPARE(store.writes, 1);
    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(LoginSettings.RconPort, QStringLiteral("4711"));

    // Once saved, the close box works again.
    const WhenModal closeAgain(&dialog, [&] { clickCloseBox(&dialog); });
    dialog.Open();
    QVERIFY(closeAgain.acted());
    QVERIFY(!closeAgain.leftOpen());
}

void TestSettingsDialog::enterAndEscapeDoNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");

    QTest::newRow("Return in address") << "Edit1" << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter in port") << "Edit2" << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape in password") << "Edit3" << int(Qt::Key_Escape) << false;
    QTest::newRow("Return on Save") << "Button1" << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter on Save") << "Button1" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return on Cancel") << "Button2" << int(Qt::Key_Return) << false;
    QTest::newRow("Escape on Save") << "Button1" << int(Qt::Key_Escape) << false;
}

void TestSettingsDialog::enterAndEscapeDoNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, keypad);

    TForm2 dialog;
    const QHash<QString, QWidget*> widgets{{"Edit1", dialog.Edit1},
                                           {"Edit2", dialog.Edit2},
                                           {"Edit3", dialog.Edit3},
                                           {"Button1", dialog.Button1},
                                           {"Button2", dialog.Button2}};
    QWidget* target = widgets.value(focus);
    QVERIFY(target);

    bool openAfterKey = false;
    const WhenModal pressThenCancel(&dialog, [&] {
        retype(dialog.Edit2, QStringLiteral("9999"));
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        openAfterKey = dialog.isVisible();
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(openAfterKey);
    QVERIFY(!pressThenCancel.leftOpen());
    QVERIFY(!settingsFileExists());
    QCOMPARE(fieldsOf(LoginSettings), DefaultFields);
    QVERIFY(m_boxes.isEmpty());
}

void TestSettingsDialog::closeBoxActsLikeCancel()
{
    saveLoginSettings({QStringLiteral("10.1.2.3"), QStringLiteral("4711"), QString()});
    TForm2 dialog;
    const WhenModal typeThenClose(&dialog, [&] {
        retype(dialog.Edit1, QStringLiteral("typed.example"));
        clickCloseBox(&dialog);
    });
    dialog.Open();

    QVERIFY(typeThenClose.acted());
    QVERIFY(!typeThenClose.leftOpen());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fieldsOf(LoginSettings), DefaultFields);
    QCOMPARE(loadLoginSettings().HostIP, QStringLiteral("10.1.2.3"));
}

VB_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
