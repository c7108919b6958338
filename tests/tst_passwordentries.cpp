// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CoreSeams.h"
#include "FileSizeLimit.h"
#include "TempStartDir.h"
#include "files/AtomicFile.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

// One password per server, in the desktop's real secret store (CI runs this in
// tools/with-test-session.sh), and a login save that fails changing nothing.
class TestPasswordEntries final : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function and again for each data row, so
    // every row gets a store object of its own.
    void init();
    void cleanup();

    void entryNames_data();
    void entryNames();
    void twoServersKeepTwoPasswords();
    void aServerWithoutAnEntryGetsNoOtherPassword_data();
    void aServerWithoutAnEntryGetsNoOtherPassword();

    void aFullDiskChangesNeitherFileNorStore_data();
    void aFullDiskChangesNeitherFileNorStore();
    void aFailedRenamePutsTheStoreBack_data();
    void aFailedRenamePutsTheStoreBack();

private:
    std::unique_ptr<DesktopSecretStore> m_store;
    // Refers to *m_store, so it must be released first. Being declared later, it is also destroyed
    // first.
    std::unique_ptr<ScopedPasswordStore> m_useStore;
    // Entries a test may have written. The real store outlives the process, so cleanup removes
    // them one by one.
    QStringList m_keysUsed;
};

namespace {

// Without a password it gives settings that name only the host and port.
TLoginSettings server(const QString& host, const QString& port, const QString& password = {})
{
    return {host, port, password};
}

// A start directory whose settings file names the server.
void useDirectoryOf(const TempStartDir& dir, const QString& sub, const QByteArray& file)
{
    // Succeeds as well when the directory is already there. It has to come before the write, which
    // does not go to the sub-directory until the start directory is changed.
    QDir(dir.path()).mkpath(sub);
    setStartDir(QDir(dir.path()).filePath(sub));
    writeBytes(SettingsPath(), file);
}

} // namespace

void TestPasswordEntries::init()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no session bus: run inside tools/with-test-session.sh to use the real secret store");
    // A service of this process alone, so test programs side by side do not meet.
    m_store = std::make_unique<DesktopSecretStore>(
        QStringLiteral("Vaskel-Bellcast-test-entries-%1").arg(QCoreApplication::applicationPid()));
    m_useStore = std::make_unique<ScopedPasswordStore>(*m_store);
    m_keysUsed.clear();
}

void TestPasswordEntries::cleanup()
{
    // m_store is null when init skipped before creating it. The entries go while the store object
    // still exists, and removing one that a test never wrote does no harm.
    if (m_store)
        for (const QString& key : std::as_const(m_keysUsed))
            m_store->remove(key);
    // The override goes before the store it refers to.
    m_useStore.reset();
    m_store.reset();
}

void TestPasswordEntries::entryNames_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("entry");

    QTest::newRow("as typed") << "10.0.0.7"
                              << "6711"
                              << "rcon-password/10.0.0.7:6711";
    // Blanks and tabs around both fields are dropped and the host is put in lower case, so the
    // same server typed differently gets the same entry.
    QTest::newRow("case and blanks") << " BF2.Example.NET\t"
                                     << " 4711 "
                                     << "rcon-password/bf2.example.net:4711";
    // The brackets keep the colons of the address apart from the one before the port.
    QTest::newRow("IPv6 in brackets") << "::1"
                                      << "6711"
                                      << "rcon-password/[::1]:6711";
    // Empty fields are no error: the key is then just the prefix and the colon.
    QTest::newRow("empty fields") << ""
                                  << ""
                                  << "rcon-password/:";
}

void TestPasswordEntries::entryNames()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, entry);
    QCOMPARE(passwordEntryKey(host, port), entry);
}

void TestPasswordEntries::twoServersKeepTwoPasswords()
{
    // Two setups in two directories, as the user guide suggests for two servers.
    TempStartDir dir;
    // Noted before the saves, so cleanup removes the entries even if a check fails halfway.
    m_keysUsed << passwordEntryKey(QStringLiteral("a.example"), QStringLiteral("6711"))
               << passwordEntryKey(QStringLiteral("b.example"), QStringLiteral("6711"));
    useDirectoryOf(dir, QStringLiteral("a"), {});
    QCOMPARE(saveLoginSettings(server(QStringLiteral("a.example"), QStringLiteral("6711"),
                                      QStringLiteral("pw-a"))),
             PasswordSaveResult::Stored);
    useDirectoryOf(dir, QStringLiteral("b"), {});
    QCOMPARE(saveLoginSettings(server(QStringLiteral("b.example"), QStringLiteral("6711"),
                                      QStringLiteral("pw-b"))),
             PasswordSaveResult::Stored);

    // Only the start directory changes here. The host and port in its settings file select the
    // entry, so pw-a must come back although pw-b was saved last.
    setStartDir(QDir(dir.path()).filePath(QStringLiteral("a")));
    QCOMPARE(loadLoginSettings().RconPassword, QStringLiteral("pw-a"));
    setStartDir(QDir(dir.path()).filePath(QStringLiteral("b")));
    QCOMPARE(loadLoginSettings().RconPassword, QStringLiteral("pw-b"));

    // The same server written another way shares its entry.
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP= B.EXAMPLE \r\nRCON-Port=6711 \r\n");
    const LoadedLoginSettings same = loadLoginSettings();
    // Found shows that the password came from the store: B.EXAMPLE with blanks around it and 6711
    // with one after it lead to the key b.example:6711.
    QCOMPARE(same.PasswordStatus, SecretStore::Status::Found);
    QCOMPARE(same.RconPassword, QStringLiteral("pw-b"));
}

void TestPasswordEntries::aServerWithoutAnEntryGetsNoOtherPassword_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no legacy key: empty") << QByteArray("[Login]\r\nHost-IP=c.example\r\n") << "";
    // The file's own legacy key still counts, since it belongs to the server named beside it.
    QTest::newRow("legacy key of its own file")
        << QByteArray("[Login]\r\nHost-IP=c.example\r\nPassword=legacy-c\r\n") << "legacy-c";
    // The port is part of the key: a.example:6712 must not get the password stored for
    // a.example:6711.
    QTest::newRow("another port of a stored host")
        << QByteArray("[Login]\r\nHost-IP=a.example\r\nRCON-Port=6712\r\n") << "";
}

void TestPasswordEntries::aServerWithoutAnEntryGetsNoOtherPassword()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    // Another server's entry, and the one unkeyed entry earlier versions kept.
    const QString otherEntry =
        passwordEntryKey(QStringLiteral("a.example"), QStringLiteral("6711"));
    const QString unkeyed = QString::fromLatin1(UnkeyedPasswordEntry);
    // Both entries are listed for removal before they are written, in case a check fails in
    // between.
    m_keysUsed << otherEntry << unkeyed;
    QVERIFY(m_store->write(otherEntry, QStringLiteral("pw-a")));
    QVERIFY(m_store->write(unkeyed, QStringLiteral("pw-of-some-server")));

    TempStartDir dir;
    writeBytes(SettingsPath(), file);
    const LoadedLoginSettings loaded = loadLoginSettings();
    // The status speaks of the store alone. It is NotFound even in the row where the legacy key
    // supplies the password.
    QCOMPARE(loaded.PasswordStatus, SecretStore::Status::NotFound);
    QCOMPARE(loaded.RconPassword, expected);
    // The old entry is left where it was: it may be the only copy the user has.
    QCOMPARE(m_store->read(unkeyed).secret, QStringLiteral("pw-of-some-server"));
}

void TestPasswordEntries::aFullDiskChangesNeitherFileNorStore_data()
{
    QTest::addColumn<bool>("hadEntry");
    QTest::newRow("entry held the old password") << true;
    QTest::newRow("no entry before") << false;
}

void TestPasswordEntries::aFullDiskChangesNeitherFileNorStore()
{
    QFETCH(bool, hadEntry);
    TempStartDir dir;
    const QByteArray before =
        "[Login]\r\nHost-IP=a.example\r\nRCON-Port=6711\r\nPassword=legacy\r\n";
    // Written before the limit is set, as it could fail under it.
    writeBytes(SettingsPath(), before);
    const QString entry = passwordEntryKey(QStringLiteral("a.example"), QStringLiteral("6711"));
    m_keysUsed << entry;
    // Clears the entry first, so the row without an entry really starts with none.
    QVERIFY(m_store->remove(entry));
    if (hadEntry)
        QVERIFY(m_store->write(entry, QStringLiteral("old")));

    {
        // The limit holds only inside this block, so the checks after it run under normal
        // conditions.
        FileSizeLimit full;
        if (!full.isActive())
            QSKIP("no file-size limit on this system");
        // Caught by hand because the message is checked too, not only the type of the exception.
        try {
            saveLoginSettings(
                server(QStringLiteral("a.example"), QStringLiteral("6711"), QStringLiteral("new")));
            QFAIL("the save did not fail");
        } catch (const VbError& error) {
            QVERIFY2(error.text().startsWith(QStringLiteral("Cannot write ")),
                     qPrintable(error.text()));
        }
    }
    // Compared byte for byte: even the legacy password stays, because a failed save must not cost
    // the user the only copy.
    QCOMPARE(readBytes(SettingsPath()), before);
    const SecretStore::ReadResult stored = m_store->read(entry);
    // A row that began with an entry must still have old in it, and one that began without must
    // not have gained an entry.
    QCOMPARE(stored.status, hadEntry ? SecretStore::Status::Found : SecretStore::Status::NotFound);
    QCOMPARE(stored.secret, hadEntry ? QStringLiteral("old") : QString());
    // Nothing but the settings file may remain, so a half written temporary file would be noticed
    // here.
    QCOMPARE(directoryEntries(dir.path()), QStringList{QStringLiteral("VaskelBellcast.ini")});
}

void TestPasswordEntries::aFailedRenamePutsTheStoreBack_data()
{
    // Uses the same two rows, with and without an entry beforehand, for a failure that comes later
    // in the save.
    aFullDiskChangesNeitherFileNorStore_data();
}

void TestPasswordEntries::aFailedRenamePutsTheStoreBack()
{
    QFETCH(bool, hadEntry);
    // No settings file is written in this test, so the path is free for the directory that the
    // hook creates there.
    TempStartDir dir;
    const QString entry = passwordEntryKey(QStringLiteral("a.example"), QStringLiteral("6711"));
    m_keysUsed << entry;
    QVERIFY(m_store->remove(entry));
    if (hadEntry)
        QVERIFY(m_store->write(entry, QStringLiteral("old")));

    // A directory comes to stand where the file goes, after the new file was
    // written and the store changed: the rename then fails for real (EISDIR).
    bool storeChangedBeforeRename = false;
    {
        const ScopedReplaceHook directoryInTheWay([&] {
            // Recorded here and checked after the save, since this moment lies between the change
            // of the store and the rename.
            storeChangedBeforeRename = m_store->read(entry).secret == QStringLiteral("new");
            // Inside the lambda a failed check returns only from the lambda; the test function
            // itself goes on.
            QVERIFY(QDir().mkpath(SettingsPath()));
        });
        QVERIFY_THROWS_EXCEPTION(
            VbError, saveLoginSettings(server(QStringLiteral("a.example"), QStringLiteral("6711"),
                                              QStringLiteral("new"))));
    }

    // Shows that the hook ran and that the store already held new. Without this, the checks below
    // would also pass if the save had failed before touching the store.
    QVERIFY(storeChangedBeforeRename);
    QVERIFY(QFileInfo(SettingsPath()).isDir());
    const SecretStore::ReadResult stored = m_store->read(entry);
    // The entry must be back as it was: old again where there was one, and removed, not left
    // empty, where there was none.
    QCOMPARE(stored.status, hadEntry ? SecretStore::Status::Found : SecretStore::Status::NotFound);
    QCOMPARE(stored.secret, hadEntry ? QStringLiteral("old") : QString());
}

QTEST_GUILESS_MAIN(TestPasswordEntries)
#include "tst_passwordentries.moc"
