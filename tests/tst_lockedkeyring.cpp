// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialogTestHelpers.h"
#include "MainWindowFixture.h"
#include "PracticeConsole.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "gui/PasswordLoader.h"
#include "secrets/HelperProcessSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// A keyring that is locked, as after a desktop login that did not unlock it,
// and a bus that refuses the question whether it is locked. Here no prompt can
// open (no display), so every call of a locked keyring is refused at once. The
// cases run in a child process inside a private D-Bus session of their own:
// one whose keyring is locked through the Secret Service's own Lock call, and
// one whose bus has a policy that denies the lock question and nothing else.
class TestLockedKeyring final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void inALockedKeyring();
    void onABusThatRefusesTheLockQuestion();

    void loadSaysUnreachableAndSaveRemembersNothing();
    void aTickFailsAndSaysWhyOnce();
    void theDialogSavesTheServerAndLeavesThePassword();
    void theWindowsHelperSaysTheSame();

    void aRefusedLockQuestionIsUnreachable();
};

namespace {

const char* const ChildVariable = "VB_TEST_KEYRING";
const QString Locked = QStringLiteral("locked");
const QString Refusing = QStringLiteral("refusing");
const QString Legacy = QStringLiteral("legacy-pw");

QString childMode()
{
    return qEnvironmentVariable(ChildVariable);
}

// A session bus as dbus-run-session makes it, except that the question to the
// Secret Service whether its default collection is locked is denied.
const char* const RefusingBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="mandatory">
    <deny send_destination="org.freedesktop.secrets"
          send_path="/org/freedesktop/secrets/aliases/default"
          send_interface="org.freedesktop.DBus.Properties" send_member="Get"/>
  </policy>
</busconfig>
)";

// Runs this test program again in a private session with its own keyring, in
// the given mode, and checks that the named cases passed there.
void runChild(const QString& mode, const QStringList& cases)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        QSKIP("needs dbus-run-session, gnome-keyring-daemon and gdbus");

    QTemporaryDir data, runtime, config;
    QVERIFY(data.isValid() && runtime.isValid() && config.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display the keyring cannot prompt, so a locked call fails at once.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QString::fromLatin1(ChildVariable), mode);

    QStringList busArguments;
    if (mode == Refusing) {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/dbus-1/session.conf")))
            QSKIP("needs the session bus configuration /usr/share/dbus-1/session.conf");
        const QString file = config.filePath(QStringLiteral("refusing.conf"));
        writeBytes(file, RefusingBusConfig);
        busArguments << QStringLiteral("--config-file=%1").arg(file);
    }
    const QString script = QStringLiteral(
        "echo -n vb-locked | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
        "exec \"$@\"");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("dbus-run-session"),
                busArguments + QStringList{QStringLiteral("--"), QStringLiteral("sh"),
                                           QStringLiteral("-c"), script, QStringLiteral("sh"),
                                           QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    for (const QString& name : cases)
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestLockedKeyring::%1()").arg(name)),
                 qPrintable(output));
    QVERIFY2(!output.contains(Legacy), "the password turned up in the output");
}

} // namespace

// In the child: passwords for the servers of the cases are stored, then the
// keyring is locked, as it is after a desktop login that did not unlock it.
void TestLockedKeyring::initTestCase()
{
    if (childMode() != Locked)
        return;
    for (const QString& entry :
         {passwordEntryKey(QStringLiteral("h"), QStringLiteral("6711")),
          passwordEntryKey(QStringLiteral("old.example"), QStringLiteral("6711"))})
        QVERIFY(passwordStore().write(entry, QStringLiteral("stored-pw")));
    QProcess lock;
    lock.start(QStringLiteral("gdbus"),
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                QStringLiteral("org.freedesktop.secrets"), QStringLiteral("--object-path"),
                QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("--method"),
                QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                QStringLiteral("['/org/freedesktop/secrets/collection/login']")});
    QVERIFY(lock.waitForFinished(30000));
    QCOMPARE(lock.exitCode(), 0);
}

void TestLockedKeyring::init()
{
    resetStoreUnreadableNotice();
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    QString runsIn = Locked;
    if (function == u"inALockedKeyring" || function == u"onABusThatRefusesTheLockQuestion")
        runsIn.clear();
    else if (function == u"aRefusedLockQuestionIsUnreachable")
        runsIn = Refusing;
    if (childMode() != runsIn)
        QSKIP(runsIn.isEmpty() ? "the child process runs the cases" : "runs in a child process");
}

void TestLockedKeyring::inALockedKeyring()
{
    runChild(Locked, {QStringLiteral("loadSaysUnreachableAndSaveRemembersNothing"),
                      QStringLiteral("aTickFailsAndSaysWhyOnce"),
                      QStringLiteral("theDialogSavesTheServerAndLeavesThePassword"),
                      QStringLiteral("theWindowsHelperSaysTheSame")});
}

void TestLockedKeyring::onABusThatRefusesTheLockQuestion()
{
    runChild(Refusing, {QStringLiteral("aRefusedLockQuestionIsUnreachable")});
}

void TestLockedKeyring::loadSaysUnreachableAndSaveRemembersNothing()
{
    TempStartDir dir;
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=h\r\nPassword=" + Legacy.toLatin1() + "\r\n");
    const LoadedLoginSettings loaded = loadLoginSettings();
    QCOMPARE(loaded.PasswordStatus, SecretStore::Status::Unreachable);
    QCOMPARE(loaded.RconPassword, Legacy);

    QCOMPARE(saveLoginSettings({QStringLiteral("h"), QStringLiteral("6711"), QStringLiteral("n")}),
             PasswordSaveResult::NotRemembered);
    QCOMPARE(loadLoginSettings().PasswordStatus, SecretStore::Status::Unreachable);
}

void TestLockedKeyring::aTickFailsAndSaysWhyOnce()
{
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("server-pw")));
    MainWindowFixture window(MainWindowOptions{.dialogs = false});
    writeBytes(SettingsPath(),
               "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=" + QByteArray::number(server.port()) +
                   "\r\n[Bellcast]\r\nInterval=1 minute\r\n");
    QVERIFY(window.show());
    TForm1& form = *window.form();
    QTRY_VERIFY(!form.passwordBeingRead());
    QVERIFY(window.boxes().texts.isEmpty()); // nothing needed the password yet

    // The tick says once why, then fails like any tick: stopped, with the box.
    form.Button2Click();
    form.Timer1Timer();
    QVERIFY(!form.isRunning());
    const QString failure = QStringLiteral("Connection failure - Check Settings");
    QCOMPARE(window.boxes().texts, (QStringList{storeUnreadableText(), failure}));
    // The next run meets the same store: the failure again, the notice not.
    form.Button2Click();
    form.Timer1Timer();
    QVERIFY(!form.isRunning());
    QCOMPARE(window.boxes().texts, (QStringList{storeUnreadableText(), failure, failure}));
    QTest::qWait(100);
    QVERIFY2(server.events().isEmpty(), qPrintable(server.events().join(u'\n')));
}

void TestLockedKeyring::theDialogSavesTheServerAndLeavesThePassword()
{
    MainWindowFixture window(MainWindowOptions{});
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=old.example\r\nRCON-Port=6711\r\n");
    QVERIFY(window.show());
    TForm2& dialog = window.settingsDialog();
    QString shown = QStringLiteral("<not opened>");
    const WhenModal changeHostThenSave(&dialog, [&] {
        shown = dialog.Edit3->text();
        dialog.Edit1->setText(QStringLiteral("new.example"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.showWithSettings();

    QVERIFY(!changeHostThenSave.leftOpen());
    QCOMPARE(shown, QString());
    // Told once why the field is empty; no "not stored securely": nothing was to be stored.
    QCOMPARE(window.boxes().texts, QStringList{storeUnreadableText()});
    QCOMPARE(loadServerSettings().HostIP, QStringLiteral("new.example"));
    QCOMPARE(window.state().LoginSettings.HostIP, QStringLiteral("new.example"));
}

void TestLockedKeyring::theWindowsHelperSaysTheSame()
{
    // The window asks through the program started as its helper: a stored
    // entry of the locked keyring is out of reach there too, waited for or not,
    // and nothing is stored.
    HelperProcessSecretStore helper(QStringLiteral(VB_PROGRAM));
    const QString entry = passwordEntryKey(QStringLiteral("h"), QStringLiteral("6711"));
    const SecretStore::ReadResult waited = helper.read(entry);
    QCOMPARE(waited.status, SecretStore::Status::Unreachable);
    QCOMPARE(waited.secret, QString());

    QObject context;
    std::optional<SecretStore::ReadResult> answer;
    helper.startRead(entry, &context,
                     [&](const SecretStore::ReadResult& result) { answer = result; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
    QCOMPARE(answer->status, SecretStore::Status::Unreachable);

    QVERIFY(!helper.write(entry, QStringLiteral("n")));
}

void TestLockedKeyring::aRefusedLockQuestionIsUnreachable()
{
    // The keyring is unlocked and holds nothing for the server, but the lock
    // question is refused: an entry could be hidden, so the store is out of
    // reach, and no "no password stored" is made of it.
    TempStartDir dir;
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=h\r\nPassword=" + Legacy.toLatin1() + "\r\n");
    const LoadedLoginSettings loaded = loadLoginSettings();
    QCOMPARE(loaded.PasswordStatus, SecretStore::Status::Unreachable);
    QCOMPARE(loaded.RconPassword, Legacy);

    // The background read the window uses says the same.
    QObject context;
    std::optional<SecretStore::ReadResult> answer;
    passwordStore().startRead(passwordEntryKey(QStringLiteral("h"), QStringLiteral("6711")),
                              &context,
                              [&](const SecretStore::ReadResult& result) { answer = result; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 30000);
    QCOMPARE(answer->status, SecretStore::Status::Unreachable);

    // The same store, asked for a server whose entry it holds, finds it.
    QVERIFY(passwordStore().write(passwordEntryKey(QStringLiteral("k"), QStringLiteral("6711")),
                                  QStringLiteral("stored-pw")));
    const SecretStore::ReadResult found =
        passwordStore().read(passwordEntryKey(QStringLiteral("k"), QStringLiteral("6711")));
    QCOMPARE(found.status, SecretStore::Status::Found);
    QCOMPARE(found.secret, QStringLiteral("stored-pw"));
}

VB_TEST_MAIN(TestLockedKeyring)
#include "tst_lockedkeyring.moc"
