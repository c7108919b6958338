// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialogTestHelpers.h"
#include "PracticeConsole.h"
#include "RunWindow.h"
#include "TestMain.h"
#include "Unit1.h"
#include "Unit2.h"
#include "io/SecretStore.h"
#include "settings/PasswordLoader.h"
#include "settings/PasswordStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace std::chrono_literals;

// A keyring that is locked, as after a desktop login that did not unlock it.
// Here no prompt can open (no display), so every call is refused at once. The
// cases run in a child process inside a private D-Bus session of their own,
// whose keyring is locked through the Secret Service's own Lock call.
class TestLockedKeyring final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void inALockedKeyring();

    void loadSaysUnreachableAndSaveRemembersNothing();
    void aTickSendsNothingAndSaysSoOnce();
    void theDialogSavesTheServerAndLeavesThePassword();
};

namespace {

const char* const ChildVariable = "VB_TEST_IN_LOCKED_KEYRING";
const QString Legacy = QStringLiteral("legacy-pw");

bool inChild()
{
    return qEnvironmentVariableIntValue(ChildVariable) == 1;
}

} // namespace

// In the child: passwords for the servers of the cases are stored, then the
// keyring is locked, as it is after a desktop login that did not unlock it.
void TestLockedKeyring::initTestCase()
{
    if (!inChild())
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
    const bool parentCase = QTest::currentTestFunction() == QLatin1String("inALockedKeyring");
    if (parentCase == inChild())
        QSKIP(parentCase ? "the child process runs the cases" : "runs in the child process");
}

void TestLockedKeyring::inALockedKeyring()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
        QSKIP("needs dbus-run-session, gnome-keyring-daemon and gdbus");

    QTemporaryDir data, runtime;
    QVERIFY(data.isValid() && runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a display the keyring cannot prompt, so a locked call fails at once.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));

    const QString script = QStringLiteral(
        "echo -n vb-locked | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
        "exec \"$@\"");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                 QStringLiteral("sh"), QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    for (const char* name :
         {"loadSaysUnreachableAndSaveRemembersNothing", "aTickSendsNothingAndSaysSoOnce",
          "theDialogSavesTheServerAndLeavesThePassword"})
        QVERIFY2(
            output.contains(
                QStringLiteral("PASS   : TestLockedKeyring::%1()").arg(QString::fromLatin1(name))),
            qPrintable(output));
    QVERIFY2(!output.contains(Legacy), "the password turned up in the output");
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

void TestLockedKeyring::aTickSendsNothingAndSaysSoOnce()
{
    PracticeConsole server;
    QVERIFY(server.start({}, QStringLiteral("server-pw")));
    RunWindow window;
    writeBytes(SettingsPath(),
               "[Login]\r\nHost-IP=127.0.0.1\r\nRCON-Port=" + QByteArray::number(server.port()) +
                   "\r\n[Bellcast]\r\nInterval=1 minute\r\n");
    QVERIFY(window.show());
    TForm1& form = *window.form();
    QTRY_VERIFY(!form.passwordBeingRead());
    QVERIFY(window.boxes().texts.isEmpty()); // nothing needed the password yet

    form.Button2Click();
    form.Timer1Timer();
    form.Timer1Timer();
    QVERIFY(form.isRunning());
    QCOMPARE(window.boxes().texts, QStringList{storeUnreadableText()});
    QTest::qWait(100);
    QVERIFY2(server.events().isEmpty(), qPrintable(server.events().join(u'\n')));
    form.Button2Click();
}

void TestLockedKeyring::theDialogSavesTheServerAndLeavesThePassword()
{
    RunWindow window;
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=old.example\r\nRCON-Port=6711\r\n");
    QVERIFY(window.show());
    TForm2 dialog;
    QString shown = QStringLiteral("<not opened>");
    const WhenModal changeHostThenSave(&dialog, [&] {
        shown = dialog.Edit3->text();
        dialog.Edit1->setText(QStringLiteral("new.example"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    dialog.Open();

    QVERIFY(!changeHostThenSave.leftOpen());
    QCOMPARE(shown, QString());
    // Told once why the field is empty; no "not stored securely": nothing was to be stored.
    QCOMPARE(window.boxes().texts, QStringList{storeUnreadableText()});
    QCOMPARE(loadServerSettings().HostIP, QStringLiteral("new.example"));
    QCOMPARE(LoginSettings.HostIP, QStringLiteral("new.example"));
}

VB_TEST_MAIN(TestLockedKeyring)
#include "tst_lockedkeyring.moc"
