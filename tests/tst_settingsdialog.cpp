#include "DialogTestHelpers.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "platform/MessageBox.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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

const QStringList Defaults{QStringLiteral("127.0.0.1"), QStringLiteral("6711"), QString()};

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
    void failedWriteKeepsDialogOpen();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();
    void closeBoxActsLikeCancel();

private:
    // The secret store outlives a test directory: leave no password from the last test.
    void forgetStoredPassword();
    bool storeReachable() const { return !m_boxes.contains(passwordNotRememberedText()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_mainWindow;
    QStringList m_boxes;
    MessageBox::Interceptor m_previousBoxes;
};

void TestSettingsDialog::init()
{
    m_boxes.clear();
    m_previousBoxes = MessageBox::setInterceptor([this](const QString& text) { m_boxes << text; });
    forgetStoredPassword();
    m_boxes.clear();

    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    StartDir = m_dir->path();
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
}

void TestSettingsDialog::forgetStoredPassword()
{
    QTemporaryDir scratch;
    StartDir = scratch.path();
    saveLoginSettings(TLoginSettings{});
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
    QCOMPARE(shown.mid(0, 2), (QStringList{QStringLiteral("10.1.2.3"), QStringLiteral("4711")}));
    QCOMPARE(fieldsOf(LoginSettings), Defaults);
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
    if (!storeReachable())
        QSKIP("No secret store: run inside tools/with-test-session.sh");
    QCOMPARE(shown.at(2), QStringLiteral("pw"));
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
    if (!storeReachable())
        QSKIP("No secret store: run inside tools/with-test-session.sh");
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(stored.RconPassword, password);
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
    dialog.FirstRunOpen();

    QVERIFY(!lookThenCancel.leftOpen());
    QCOMPARE(shown, Defaults);
    QCOMPARE(intervalWhileOpen, QStringLiteral("15 minutes"));
    // Nothing written, so the next start asks again.
    QVERIFY(!QFile::exists(SettingsPath()));
    QVERIFY(!settingsFileExists());
    QCOMPARE(fieldsOf(LoginSettings), Defaults);
}

void TestSettingsDialog::firstRunSaveKeepsPasswordOutOfFile()
{
    const QString password = QStringLiteral("first-secret");
    TForm2 dialog;
    const WhenModal typeThenSave(&dialog, [&] {
        retype(dialog.Edit3, password);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.FirstRunOpen();

    QVERIFY(!typeThenSave.leftOpen());
    QCOMPARE(Form1->ComboBox1->currentText(), QStringLiteral("15 minutes"));
    QCOMPARE(fieldsOf(LoginSettings), (QStringList{Defaults[0], Defaults[1], password}));

    QVERIFY(settingsFileExists());
    const QStringList file = settingsFileLines();
    QVERIFY(file.contains(QStringLiteral("Host-IP=127.0.0.1")));
    QVERIFY(file.contains(QStringLiteral("RCON-Port=6711")));
    for (const QString& line : file) {
        QVERIFY2(!line.startsWith(QStringLiteral("Password"), Qt::CaseInsensitive),
                 qPrintable(line));
        QVERIFY2(!line.contains(password), qPrintable(line));
    }

    if (!storeReachable())
        QSKIP("No secret store: run inside tools/with-test-session.sh");
    QCOMPARE(loadLoginSettings().RconPassword, password);
}

void TestSettingsDialog::failedWriteKeepsDialogOpen()
{
    const QStringList before{QStringLiteral("keep.example"), QStringLiteral("1234"),
                             QStringLiteral("keep")};
    LoginSettings = {before[0], before[1], before[2]};
    // A file where the directory should be: no settings file can be created below it.
    const QString notADirectory = m_dir->filePath(QStringLiteral("not-a-directory"));
    QFile blocker(notADirectory);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StartDir = notADirectory;

    TForm2 dialog;
    bool openAfterSave = false;
    QStringList fieldsAfterSave;
    const WhenModal typeSaveThenCancel(&dialog, [&] {
        retype(dialog.Edit2, QStringLiteral("9999"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        openAfterSave = dialog.isVisible();
        fieldsAfterSave = fieldsOf(dialog);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(openAfterSave);
    QCOMPARE(fieldsAfterSave.at(1), QStringLiteral("9999"));
    QCOMPARE(fieldsOf(LoginSettings), before);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes[0].contains(QStringLiteral("VaskelBellcast.ini")), qPrintable(m_boxes[0]));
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
    dialog.Edit1->setObjectName(QStringLiteral("Edit1"));
    dialog.Edit2->setObjectName(QStringLiteral("Edit2"));
    dialog.Edit3->setObjectName(QStringLiteral("Edit3"));
    dialog.Button1->setObjectName(QStringLiteral("Button1"));
    dialog.Button2->setObjectName(QStringLiteral("Button2"));
    auto* target = dialog.findChild<QWidget*>(focus);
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
    QCOMPARE(fieldsOf(LoginSettings), Defaults);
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
    QCOMPARE(fieldsOf(LoginSettings), Defaults);
    QCOMPARE(loadLoginSettings().HostIP, QStringLiteral("10.1.2.3"));
}

VB_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
