// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CoreSeams.h"
#include "FakeSecretStore.h"
#include "TempStartDir.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
// wincred.h needs windows.h first.
#include <wincred.h>
#endif

// The console password: the secret store first, the old plain-text key of the
// settings file second, and never a file after a save. The real desktop store is
// used where a session bus exists (CI runs this inside tools/with-test-session.sh);
// the cases without a store run in child processes with their own environment,
// since a process connects to its session bus only once.
class TestPassword final : public QObject
{
    Q_OBJECT
private slots:
    void loadTakesTheStoreFirstThenTheLegacyKey_data();
    void loadTakesTheStoreFirstThenTheLegacyKey();
    void saveStoresThePasswordAndRemovesTheLegacyKey();
    void saveWithoutAStoreRemembersNothing();
    void anEmptyPasswordIsStoredAsEmpty();
    void theNotRememberedTextIsPlain();
    void theProgramHasItsOwnEntry();

    void realStoreRoundTrip();
    void realStoreThroughTheSettings();
    void realStoreCallsMayNest();
    void credentialManagerEntryPerServer();

    void noStoreReachable_data();
    void noStoreReachable();
    void noStoreChild();
};

namespace {

// One service per test process, so runs side by side do not meet.
const QString TestService =
    QStringLiteral("Vaskel-Bellcast-test-%1").arg(QCoreApplication::applicationPid());
// noStoreReachable sets these three variables for the child process and noStoreChild reads them.
// An unset directory variable tells noStoreChild that it runs as an ordinary test and has to skip.
const char* const ChildDirVariable = "VB_TEST_NO_STORE_DIR";
const char* const ChildLimitVariable = "VB_TEST_NO_STORE_LIMIT_MS";
const char* const ChildExpectTimeoutVariable = "VB_TEST_NO_STORE_EXPECT_TIMEOUT";
// The child looks for this text in the files it wrote, the parent in the child's whole output, so
// it has to be a text that does not turn up there by chance.
const QString ChildPassword = QStringLiteral("child-secret-Zq9");

// One fixed key will do, because the process id in TestService already keeps parallel runs apart.
QString testKey()
{
    return QStringLiteral("round-trip");
}

// The entry the settings below keep their password in.
QString settingsKey()
{
    // Has to match the host and port that realStoreThroughTheSettings saves with, or its remove
    // calls would miss the entry and leave it in the real store.
    return passwordEntryKey(QStringLiteral("h"), QStringLiteral("6711"));
}

// Whether the text turns up in any file under the directory.
bool anyFileContains(const QString& dir, const QString& text)
{
    // Hidden files and subdirectories are searched too, so a password left in a temporary or dot
    // file is found as well.
    QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QByteArray bytes = readBytes(files.next());
        // Both encodings are tried because a non-ASCII password has different bytes in each. An
        // empty text would match every file, so callers pass a real one.
        if (bytes.contains(text.toLocal8Bit()) || bytes.contains(text.toUtf8()))
            return true;
    }
    return false;
}

QString settingsFileText()
{
    return QString::fromLocal8Bit(readBytes(SettingsPath()));
}

} // namespace

// The first three columns set up the fake store, file is the content of the settings file, and
// expected is the password that loading must give.
void TestPassword::loadTakesTheStoreFirstThenTheLegacyKey_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("holdsSecret");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    // The blanks around the value and the quotes are not part of the password: the rows below
    // expect old pw from it.
    const QByteArray legacy = "[Login]\r\nHost-IP=h\r\nPassword= \"old pw\" \r\n";
    const QByteArray none = "[Login]\r\nHost-IP=h\r\n";
    QTest::newRow("stored wins over legacy") << true << true << "stored" << legacy << "stored";
    // Whether an entry exists decides, not whether it holds text: a stored empty password still
    // beats the old pw in the file.
    QTest::newRow("stored empty wins over legacy") << true << true << "" << legacy << "";
    QTest::newRow("store empty: legacy") << true << false << "" << legacy << "old pw";
    QTest::newRow("store unreachable: legacy") << false << false << "" << legacy << "old pw";
    QTest::newRow("neither: empty") << true << false << "" << none << "";
    QTest::newRow("unreachable, neither: empty") << false << false << "" << none << "";
    // The key counts only inside [Login], so the x under [Bellcast] is ignored.
    QTest::newRow("legacy key in another section")
        << true << false << "" << QByteArray("[Bellcast]\r\nPassword=x\r\n") << "";
}

void TestPassword::loadTakesTheStoreFirstThenTheLegacyKey()
{
    QFETCH(bool, reachable);
    QFETCH(bool, holdsSecret);
    QFETCH(QString, secret);
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    TempStartDir dir;
    // Declared before useStore, so it is destroyed after it and the override never refers to a
    // dead store.
    FakeSecretStore store;
    store.reachable = reachable;
    store.holdsSecret = holdsSecret;
    store.secret = secret;
    ScopedPasswordStore useStore(store);
    // The path follows the start directory, so dir has to exist before this write.
    writeBytes(SettingsPath(), file);

    QCOMPARE(loadLoginSettings().RconPassword, expected);
    QCOMPARE(store.writes, 0); // loading never migrates behind the user's back
}

void TestPassword::saveStoresThePasswordAndRemovesTheLegacyKey()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);
    // Two legacy keys in different case, one on each side of Host-IP. Both must be gone after the
    // save, which a removal of the first exact match would not achieve.
    writeBytes(SettingsPath(), "[Login]\r\nPassword=old pw\r\nHost-IP=h\r\nPASSWORD=older\r\n");

    // The fields are host, port and password, in that order.
    QCOMPARE(saveLoginSettings(
                 {QStringLiteral("10.0.0.9"), QStringLiteral("6711"), QStringLiteral("new pw")}),
             PasswordSaveResult::Stored);
    QCOMPARE(store.secret, QStringLiteral("new pw"));
    // The whole file is compared: Host-IP has its new value, RCON-Port is added after it, and no
    // line mentions a password.
    QCOMPARE(readBytes(SettingsPath()),
             QByteArray("[Login]\r\nHost-IP=10.0.0.9\r\nRCON-Port=6711\r\n"));
    // The file no longer holds a password, so this value can only have come from the store.
    QCOMPARE(loadLoginSettings().RconPassword, QStringLiteral("new pw"));
}

void TestPassword::saveWithoutAStoreRemembersNothing()
{
    TempStartDir dir;
    FakeSecretStore store;
    // The fake now plays a desktop whose secret store cannot be used, so the save has nowhere to
    // put the password.
    store.reachable = false;
    ScopedPasswordStore useStore(store);
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=h\r\nPassword=old pw\r\n");

    QCOMPARE(
        saveLoginSettings({QStringLiteral("h2"), QStringLiteral("1"), QStringLiteral("typed pw")}),
        PasswordSaveResult::NotRemembered);
    QVERIFY(!anyFileContains(dir.path(), QStringLiteral("typed pw")));
    // The old plain-text password goes too: it must neither leak nor come back
    // in place of the one just typed.
    QVERIFY(!anyFileContains(dir.path(), QStringLiteral("old pw")));
    // Not only the value but the key itself has to be gone, in whatever case it was written.
    QVERIFY(!settingsFileText().contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    const TLoginSettings loaded = loadLoginSettings();
    // The other settings are saved all the same: losing the password does not undo the new host.
    QCOMPARE(loaded.HostIP, QStringLiteral("h2"));
    // With no store and no legacy key left, loading has nothing to fall back on and gives an empty
    // password.
    QCOMPARE(loaded.RconPassword, QString());
}

void TestPassword::anEmptyPasswordIsStoredAsEmpty()
{
    TempStartDir dir;
    FakeSecretStore store;
    // The store starts with another password, so a save that skipped empty values would leave old
    // behind and fail below.
    store.holdsSecret = true;
    store.secret = QStringLiteral("old");
    ScopedPasswordStore useStore(store);

    QCOMPARE(saveLoginSettings({QStringLiteral("h"), QStringLiteral("1"), QString()}),
             PasswordSaveResult::Stored);
    // An empty password is written as an entry, not turned into a removal. Without the entry, the
    // load at the end would take the plain-text key instead.
    QVERIFY(store.holdsSecret);
    QCOMPARE(store.secret, QString());
    // A plain-text key put back by hand does not override the empty password.
    writeBytes(SettingsPath(), readBytes(SettingsPath()) + "Password=by hand\r\n");
    QCOMPARE(loadLoginSettings().RconPassword, QString());
}

void TestPassword::theNotRememberedTextIsPlain()
{
    const QString text = passwordNotRememberedText();
    QVERIFY(text.contains(QStringLiteral("could not be stored securely")));
    QVERIFY(text.contains(QStringLiteral("not be remembered")));
}

void TestPassword::theProgramHasItsOwnEntry()
{
    // No override is active here, so this is the store the program itself uses. The cast gives
    // null if it is of another type, which the next check catches.
    const auto* store = dynamic_cast<DesktopSecretStore*>(&passwordStore());
    QVERIFY(store);
    QCOMPARE(store->service(), QStringLiteral("Vaskel-Bellcast"));
    QCOMPARE(passwordEntryKey(QStringLiteral("h"), QStringLiteral("1")),
             QStringLiteral("rcon-password/h:1"));
    // Declared outside the inner block, so it outlives the override that refers to it.
    FakeSecretStore fake;
    {
        ScopedPasswordStore useStore(fake);
        QCOMPARE(&passwordStore(), &fake);
    }
    // Leaving the block puts back the very same store object, not merely an equal one.
    QCOMPARE(&passwordStore(), store);
}

void TestPassword::realStoreRoundTrip()
{
    if (!secretStoreReachable())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");

    DesktopSecretStore store(TestService);
    // Removing an entry that does not exist also counts as success, so this holds on a fresh
    // service and clears anything left under the same process id.
    QVERIFY(store.remove(testKey()));
    QCOMPARE(store.read(testKey()).status, SecretStore::Status::NotFound);

    // A letter outside ASCII and a blank at the end show up a store that changes the encoding or
    // trims the text.
    const QString secret = QString::fromUtf8("s3cr\xC3\xABt with blanks ");
    QVERIFY(store.write(testKey(), secret));
    SecretStore::ReadResult result = store.read(testKey());
    QCOMPARE(result.status, SecretStore::Status::Found);
    QCOMPARE(result.secret, secret);

    // An empty secret must come back as Found. Were it NotFound, loading would go on to the legacy
    // key and bring an old password back.
    QVERIFY(store.write(testKey(), QString()));
    result = store.read(testKey());
    QCOMPARE(result.status, SecretStore::Status::Found);
    QCOMPARE(result.secret, QString());

    QVERIFY(store.remove(testKey()));
    QCOMPARE(store.read(testKey()).status, SecretStore::Status::NotFound);
    // NotFound has to be a real answer from the store and not the result of running out of time.
    QVERIFY(!store.lastCallTimedOut());
}

void TestPassword::realStoreThroughTheSettings()
{
    if (!secretStoreReachable())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");

    TempStartDir dir;
    DesktopSecretStore store(TestService);
    QVERIFY(store.remove(settingsKey()));
    ScopedPasswordStore useStore(store);
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=h\r\nPassword=legacy pw\r\n");

    // The entry was removed above, so the password comes from the legacy key in the file.
    QCOMPARE(loadLoginSettings().RconPassword, QStringLiteral("legacy pw"));
    QCOMPARE(
        saveLoginSettings({QStringLiteral("h"), QStringLiteral("6711"), QStringLiteral("real pw")}),
        PasswordSaveResult::Stored);
    // After the save, neither the new password nor the old one may stand in any file under the
    // start directory.
    QVERIFY(!anyFileContains(dir.path(), QStringLiteral("real pw")));
    QVERIFY(!anyFileContains(dir.path(), QStringLiteral("legacy pw")));
    QCOMPARE(loadLoginSettings().RconPassword, QStringLiteral("real pw"));

    QCOMPARE(saveLoginSettings({QStringLiteral("h"), QStringLiteral("6711"), QString()}),
             PasswordSaveResult::Stored);
    // The saved file ends inside [Login], so the appended line is a valid legacy key again. The
    // stored empty password has to win over it.
    writeBytes(SettingsPath(), readBytes(SettingsPath()) + "Password=by hand\r\n");
    QCOMPARE(loadLoginSettings().RconPassword, QString());
    // The real store outlives this process, so the entry has to be removed by hand.
    QVERIFY(store.remove(settingsKey()));
}

void TestPassword::realStoreCallsMayNest()
{
    if (!secretStoreReachable())
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");

    // A timer that fires while a call waits, and uses the store itself: both
    // calls must finish with their own answers.
    DesktopSecretStore store(TestService);
    QVERIFY(store.write(testKey(), QStringLiteral("before")));
    bool innerStored = false;
    // The timer can fire only when an event loop runs. Nothing here runs one before the read
    // below, so the write starts while that read is waiting.
    QTimer::singleShot(0, this,
                       [&] { innerStored = store.write(testKey(), QStringLiteral("inner")); });
    const SecretStore::ReadResult outer = store.read(testKey());
#ifdef Q_OS_WIN
    // The Credential Manager answers at once: nothing waits, so the timer
    // fires after the read, from the event loop.
    QTRY_VERIFY(innerStored);
#else
    // Nothing but the read could have let the timer fire, so a true value shows that the inner
    // write ran and finished inside it.
    QVERIFY(innerStored);
#endif
    QCOMPARE(outer.status, SecretStore::Status::Found);
    // The order in which the two requests are served is left open, so the read may see the value
    // from before or after the inner write. An empty or mixed up answer fails.
    QVERIFY(outer.secret == QStringLiteral("before") || outer.secret == QStringLiteral("inner"));
    // Both calls are over by now, so the inner write must be what the entry holds.
    QCOMPARE(store.read(testKey()).secret, QStringLiteral("inner"));
    QVERIFY(store.remove(testKey()));
}

void TestPassword::credentialManagerEntryPerServer()
{
#ifndef Q_OS_WIN
    QSKIP("the Credential Manager is Windows' store");
#else
    // What other Windows tools see: one generic credential per server, named
    // after the service and the entry, holding the password as UTF-16 text.
    DesktopSecretStore store(TestService);
    const QString first = passwordEntryKey(QStringLiteral("Game.Example"), QStringLiteral("4711"));
    // An address with colons of its own, on the same port, has to get an entry apart from the
    // first.
    const QString second = passwordEntryKey(QStringLiteral("::1"), QStringLiteral("4711"));
    // Six characters, two of them outside ASCII. As UTF-16 they take 12 bytes, which the size
    // calculation below turns back into 6.
    const QString secret = QString::fromUtf8("p\xC3\xA4ss \xE2\x82\xAC");
    QVERIFY(store.write(first, secret));
    QVERIFY(store.write(second, QStringLiteral("other")));

    // The target name is the service, a slash and the entry key. It is built here by hand because
    // CredReadW bypasses the store class.
    const std::wstring target = QString(TestService + u'/' + first).toStdWString();
    PCREDENTIALW found = nullptr;
    QVERIFY(CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found));
    // The length is taken from the blob size in bytes, since the blob carries no terminating zero.
    // The QString copies the text, so the credential can be freed right after.
    const QString stored(reinterpret_cast<const QChar*>(found->CredentialBlob),
                         qsizetype(found->CredentialBlobSize / sizeof(QChar)));
    CredFree(found);
    QCOMPARE(stored, secret);
    QCOMPARE(store.read(second).secret, QStringLiteral("other"));

    QVERIFY(store.remove(first));
    QVERIFY(!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found));
    // The error code tells an entry that is gone from a read that failed for another reason.
    QCOMPARE(GetLastError(), DWORD(ERROR_NOT_FOUND));
    // Removing the first server's entry must leave the second one alone.
    QCOMPARE(store.read(second).status, SecretStore::Status::Found);
    QVERIFY(store.remove(second));
    QVERIFY(store.remove(second)); // removing what is not there is no failure

    // Larger than the Credential Manager holds: refused, nothing half written.
    QVERIFY(!store.write(first, QString(CRED_MAX_CREDENTIAL_BLOB_SIZE, u'x')));
    // The limit counts bytes while the text has that many UTF-16 characters, so it is twice as
    // large as what fits.
    QCOMPARE(store.read(first).status, SecretStore::Status::NotFound);
#endif
}

void TestPassword::noStoreReachable_data()
{
    QTest::addColumn<QString>("busAddress"); // "<none>": unset; "<mute>": a bus that never answers
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<bool>("expectTimeout");

    const int defaultLimit = int(DesktopSecretStore::DefaultTimeLimit.count());
    // The directory does not exist yet when the rows are made, so the test replaces <dir> with its
    // path later. The address names a socket that nobody creates, so connecting fails without a
    // wait.
    QTest::newRow("bus address points nowhere")
        << "unix:path=<dir>/no-bus" << defaultLimit << false;
    QTest::newRow("no bus address, no display") << "<none>" << defaultLimit << false;
    // The one row that has to run into the time limit, so it uses 300 ms in place of the default.
    QTest::newRow("a bus that never answers") << "<mute>" << 300 << true;
}

// Starts this same program again, running only noStoreChild, in an environment without a usable
// session bus. The child does the checks on loading and saving; this side judges its exit code and
// its output.
void TestPassword::noStoreReachable()
{
#ifdef Q_OS_WIN
    QSKIP("the Credential Manager belongs to the logon session: no bus to be out of reach of");
#endif
    QFETCH(QString, busAddress);
    QFETCH(int, limitMs);
    QFETCH(bool, expectTimeout);

    TempStartDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // D-Bus can find or start a session bus through the X display, so removing the bus address
    // alone would not be enough.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // An empty runtime directory: no bus socket to be found there either.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));

    // Declared outside the if, so it goes on listening until the child has ended.
    QLocalServer muteBus;
    if (busAddress == u"<mute>") {
        // Accepts connections (the system queues them) and never says a word.
        const QString socket = dir.filePath(QStringLiteral("mute-bus"));
        QVERIFY(muteBus.listen(socket));
        busAddress = QStringLiteral("unix:path=") + socket;
    }
    if (busAddress != u"<none>")
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString(busAddress).replace(QStringLiteral("<dir>"), dir.path()));
    environment.insert(QString::fromLatin1(ChildDirVariable), dir.path());
    environment.insert(QString::fromLatin1(ChildLimitVariable), QString::number(limitMs));
    environment.insert(QString::fromLatin1(ChildExpectTimeoutVariable),
                       expectTimeout ? QStringLiteral("1") : QStringLiteral("0"));

    QProcess child;
    child.setProcessEnvironment(environment);
    // Standard error is merged in, so the search for the password below covers everything the
    // child prints.
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    // Qt Test takes the name of a test function as an argument and runs just that one.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("noStoreChild")});
    // Only a bound to catch a hang; the times are printed, not judged.
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    const QString timingTag = QStringLiteral("no-store timing");
    for (const QString& line : output.split(u'\n'))
        if (line.contains(timingTag))
            qInfo("%s; the child process in all: %lld ms",
                  qPrintable(line.sliced(line.indexOf(timingTag)).trimmed()), clock.elapsed());
    // A crash shows up in the exit status, a failed check in the exit code, which Qt Test sets to
    // the number of failures.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    // A skipped test also ends with code 0. Asking for the PASS line makes sure that the child
    // really ran its checks.
    QVERIFY2(output.contains(QStringLiteral("PASS   : TestPassword::noStoreChild()")),
             qPrintable(output));
    QVERIFY2(!output.contains(ChildPassword), "the password turned up in the output");
}

// The child's half of noStoreReachable: loads, saves and loads again with a store that cannot be
// reached, and times each step.
void TestPassword::noStoreChild()
{
    const QString dirPath = qEnvironmentVariable(ChildDirVariable);
    if (dirPath.isEmpty())
        QSKIP("runs only as the child process of noStoreReachable");
    // An unset or unreadable number gives 0, so both values depend on the parent having set them.
    const std::chrono::milliseconds limit{qEnvironmentVariableIntValue(ChildLimitVariable)};
    const bool expectTimeout = qEnvironmentVariableIntValue(ChildExpectTimeoutVariable) != 0;

    // Uses the parent's directory instead of making its own. The parent created it and its
    // TempStartDir owns it.
    setStartDir(dirPath);
    DesktopSecretStore store(TestService, limit);
    ScopedPasswordStore useStore(store);
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=h\r\nPassword=legacy pw\r\n");

    QElapsedTimer clock;
    clock.start();
    const LoadedLoginSettings loaded = loadLoginSettings();
    // restart returns the time so far and begins again at zero, so the save is not charged with
    // the load.
    const qint64 loadMs = clock.restart();
    // With the mute bus the call must have ended by its time limit; in the other rows it must fail
    // before that.
    QCOMPARE(store.lastCallTimedOut(), expectTimeout);
    // Unreachable is kept apart from NotFound, yet in both cases the legacy key still supplies the
    // password.
    QCOMPARE(loaded.PasswordStatus, SecretStore::Status::Unreachable);
    QCOMPARE(loaded.RconPassword, QStringLiteral("legacy pw"));

    const PasswordSaveResult saved =
        saveLoginSettings({QStringLiteral("h"), QStringLiteral("6711"), ChildPassword});
    const qint64 saveMs = clock.restart();
    QCOMPARE(store.lastCallTimedOut(), expectTimeout);
    QCOMPARE(saved, PasswordSaveResult::NotRemembered);
    QVERIFY(!anyFileContains(dirPath, ChildPassword));
    // The legacy key is removed even though the new password could not be stored. That is why the
    // next load gives an empty password and not legacy pw.
    QVERIFY(!settingsFileText().contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    QCOMPARE(loadLoginSettings().RconPassword, QString());
    const qint64 reloadMs = clock.elapsed();

    qInfo("no-store timing: load %lld ms, save %lld ms, load again %lld ms (time limit %lld ms)",
          loadMs, saveMs, reloadMs, qint64(limit.count()));
}

// Runs without a GUI application, which the child needs: its environment has no display.
QTEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
