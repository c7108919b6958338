// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CoreSeams.h"
#include "FakeSecretStore.h"
#include "TempStartDir.h"
#include "files/AtomicFile.h"
#include "secrets/PasswordStore.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

// Paths, the login and run settings in the file, and a save that is cut off.
// The password's way through the secret store is in tst_password.
class TestSettingsFile final : public QObject
{
    Q_OBJECT
private slots:
    void pathsAreBuiltFromTheStartDirectory();
    void aRootStartDirectoryGivesNoDoubledSeparator();
    void anUnknownWorkingDirectoryNeverMeansTheRoot();
    void theStartDirectoryIsCapturedOnce();
    void aDeletedWorkingDirectoryFallsBack();

    void withoutAFileEverythingIsDefault();
    void presentEmptyValuesAreNotDefaults();
    void valuesAreReadWhateverTheirCase();
    void multiReadsAsAnInteger_data();
    void multiReadsAsAnInteger();
    void runSettingsAreWrittenAndReadBack();
    void skipEmptyServerReadsAsMultiReads_data();
    void skipEmptyServerReadsAsMultiReads();
    void saveLeavesSkipEmptyServerAsItStands();
    void loginSettingsAreWrittenBesideOtherSections();
    void aFailedWriteNamesTheFileAndChangesNothing();
    void aFailedLoginSaveLeavesTheStoreAlone();
    void aSaveCutOffBeforeTheRenameKeepsTheOldFile();
    void aSaveKilledMidwayKeepsTheOldFile();
    // A slot like the others, so that the child process can be told to run it by name. In an
    // ordinary run it skips itself.
    void killedSaveChild();
};

namespace {

const QString SettingsName = QStringLiteral("VaskelBellcast.ini");
const QString MessagesName = QStringLiteral("VaskelBellcast_Messages.txt");
// Environment variable that hands the parent's directory to the child; its absence marks an
// ordinary run.
const char* const KillChildDir = "VB_TEST_KILLED_SAVE_DIR";

// Restores the working directory a test moves away from.
class WorkingDirectoryGuard
{
public:
    // Runs on early returns from a failed check as well. Tests declare the guard after their
    // TempStartDir, so the process leaves that directory before the TempStartDir object is
    // destroyed.
    ~WorkingDirectoryGuard() { QDir::setCurrent(m_saved); }

private:
    // Taken at construction, so the guard has to exist before the first QDir::setCurrent() of a
    // test.
    QString m_saved = QDir::currentPath();
};

} // namespace

void TestSettingsFile::pathsAreBuiltFromTheStartDirectory()
{
    TempStartDir dir;
    QCOMPARE(SettingsPath(), QDir::toNativeSeparators(dir.filePath(SettingsName)));
    QCOMPARE(MessagesPath(), QDir::toNativeSeparators(dir.filePath(MessagesName)));
}

void TestSettingsFile::aRootStartDirectoryGivesNoDoubledSeparator()
{
    TempStartDir dir; // restores StartDir() afterwards
    // The root already ends in a separator. On Unix "/" must give "/VaskelBellcast.ini", not
    // "//VaskelBellcast.ini".
    setStartDir(QDir::toNativeSeparators(QDir::rootPath()));
    QCOMPARE(SettingsPath(), QDir::toNativeSeparators(QDir::rootPath() + SettingsName));
    QCOMPARE(MessagesPath(), QDir::toNativeSeparators(QDir::rootPath() + MessagesName));
    // A trailing separator on an ordinary directory must not be doubled either: the result equals
    // the path built without it.
    setStartDir(QDir::toNativeSeparators(dir.path() + u'/'));
    QCOMPARE(SettingsPath(), QDir::toNativeSeparators(dir.filePath(SettingsName)));
}

void TestSettingsFile::anUnknownWorkingDirectoryNeverMeansTheRoot()
{
    // The empty string stands for a working directory the system cannot name, and the home
    // directory is expected in its place.
    const QString fallback = startDirFor(QString());
    QVERIFY(!fallback.isEmpty());
    QVERIFY2(!QDir(fallback).isRoot(), qPrintable(fallback));
    QCOMPARE(fallback, QDir::toNativeSeparators(QDir::homePath()));
    QCOMPARE(startDirFor(QStringLiteral("/srv/bf2")), QDir::toNativeSeparators("/srv/bf2"));

#ifdef Q_OS_UNIX
    // A service account may have no home at all; Qt then reports the root.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "/");
    const QString withoutHome = startDirFor(QString());
    // Put back before the comparison, since a failing QCOMPARE returns and would leave the later
    // tests with "/" as their home.
    qputenv("HOME", home);
    QCOMPARE(withoutHome, QDir::toNativeSeparators(QDir::tempPath()));
#endif
}

void TestSettingsFile::theStartDirectoryIsCapturedOnce()
{
    TempStartDir dir;
    WorkingDirectoryGuard guard;
    QVERIFY(QDir::setCurrent(dir.path()));
    captureStartDir();
    QCOMPARE(StartDir(), QDir::toNativeSeparators(QDir::currentPath()));
    // Moving away after the capture shows that the paths follow the stored directory and not the
    // current one.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    QCOMPARE(SettingsPath(), QDir::toNativeSeparators(dir.filePath(SettingsName)));
}

void TestSettingsFile::aDeletedWorkingDirectoryFallsBack()
{
#ifdef Q_OS_UNIX
    TempStartDir dir;
    WorkingDirectoryGuard guard;
    const QString doomed = dir.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkdir(doomed));
    QVERIFY(QDir::setCurrent(doomed));
    // Unix lets a process remove the directory it stands in. After that the current path can no
    // longer be determined, and the capture must give the same answer as startDirFor() with an
    // empty string.
    QVERIFY(QDir().rmdir(doomed));
    captureStartDir();
    QCOMPARE(StartDir(), startDirFor(QString()));
    QVERIFY(!QDir(StartDir()).isRoot());
#else
    QSKIP("the working directory cannot be deleted from under a process here");
#endif
}

void TestSettingsFile::withoutAFileEverythingIsDefault()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);

    QVERIFY(!settingsFileExists());
    const TLoginSettings login = loadLoginSettings();
    QCOMPARE(login.HostIP, QStringLiteral("127.0.0.1"));
    QCOMPARE(login.RconPort, QStringLiteral("6711"));
    QCOMPARE(login.RconPassword, QString());
    const RunSettings run = loadRunSettings();
    QCOMPARE(run.Interval, QStringLiteral("15 minutes"));
    QCOMPARE(run.Multi, false);
    // Loading must not create anything: reading defaults leaves the directory as empty as it was.
    QVERIFY(directoryEntries(dir.path()).isEmpty());
}

void TestSettingsFile::presentEmptyValuesAreNotDefaults()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=\r\nRCON-Port=\r\n[Bellcast]\r\nInterval=\r\n");

    QVERIFY(settingsFileExists());
    const TLoginSettings login = loadLoginSettings();
    QCOMPARE(login.HostIP, QString(""));
    QCOMPARE(login.RconPort, QString(""));
    QCOMPARE(loadRunSettings().Interval, QString(""));
}

void TestSettingsFile::valuesAreReadWhateverTheirCase()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);
    // Also covers hand-edited layout: bare line feeds, spaces around the equals sign and a quoted
    // value. The port "abc" comes back as text, so loading does not check that it is a number.
    writeBytes(SettingsPath(), "[bellcast]\ninterval = \"2 minutes\"\nMULTI=1\n"
                               "[LOGIN]\nhost-ip=bf2.example.org\nrcon-port= abc\n");

    const TLoginSettings login = loadLoginSettings();
    QCOMPARE(login.HostIP, QStringLiteral("bf2.example.org"));
    QCOMPARE(login.RconPort, QStringLiteral("abc"));
    const RunSettings run = loadRunSettings();
    QCOMPARE(run.Interval, QStringLiteral("2 minutes"));
    QCOMPARE(run.Multi, true);
}

void TestSettingsFile::multiReadsAsAnInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("multi");

    // The value is read as an integer and anything but zero means true. Both 0x1 and $10 are
    // accepted as hexadecimal, the latter being 16. "yes" is no number and 99999999999 is beyond
    // the 32-bit limit of 2147483647; both read as false.
    QTest::newRow("yes") << QByteArray("yes") << false;
    QTest::newRow("0x1") << QByteArray("0x1") << true;
    QTest::newRow("2") << QByteArray("2") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    QTest::newRow("$10") << QByteArray("$10") << true;
    QTest::newRow(" 7") << QByteArray(" 7") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("99999999999") << QByteArray("99999999999") << false;
}

void TestSettingsFile::multiReadsAsAnInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, multi);

    TempStartDir dir;
    writeBytes(SettingsPath(), "[Bellcast]\r\nMulti=" + value + "\r\n");
    QCOMPARE(loadRunSettings().Multi, multi);
}

void TestSettingsFile::runSettingsAreWrittenAndReadBack()
{
    TempStartDir dir;
    saveRunSettings({QStringLiteral("3 minutes"), true});
    // Comparing whole bytes fixes the key order, the line endings and the 1 that stands for true.
    // SkipEmptyServer is not among the keys written.
    QCOMPARE(readBytes(SettingsPath()),
             QByteArray("[Bellcast]\r\nInterval=3 minutes\r\nMulti=1\r\n"));
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("3 minutes"));
    QCOMPARE(loadRunSettings().Multi, true);

    // Nothing chosen in the interval box is stored as the empty text.
    saveRunSettings({QString(), false});
    QCOMPARE(readBytes(SettingsPath()), QByteArray("[Bellcast]\r\nInterval=\r\nMulti=0\r\n"));
    // The key is present though empty, so the default of "15 minutes" does not come back on
    // reading.
    QCOMPARE(loadRunSettings().Interval, QString(""));
    QCOMPARE(loadRunSettings().Multi, false);
    // The settings file is the sole entry, so two saves in a row left no temporary file behind.
    QCOMPARE(directoryEntries(dir.path()), QStringList{SettingsName});
}

void TestSettingsFile::skipEmptyServerReadsAsMultiReads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("skip");

    // Multi=1 in this row shows that the two keys are read independently.
    QTest::newRow("missing") << QByteArray("[Bellcast]\r\nMulti=1\r\n") << false;
    // The key counts only in the [Bellcast] section; the same line under [Login] is ignored.
    QTest::newRow("no file section") << QByteArray("[Login]\r\nSkipEmptyServer=1\r\n") << false;
    QTest::newRow("1") << QByteArray("[Bellcast]\r\nSkipEmptyServer=1\r\n") << true;
    QTest::newRow("0") << QByteArray("[Bellcast]\r\nSkipEmptyServer=0\r\n") << false;
    QTest::newRow("key in any case") << QByteArray("[bellcast]\r\nskipemptyserver=1\r\n") << true;
    QTest::newRow("0x1") << QByteArray("[Bellcast]\r\nSKIPEMPTYSERVER = 0x1\r\n") << true;
    QTest::newRow("quoted") << QByteArray("[Bellcast]\r\nSkipEmptyServer=\"2\"\r\n") << true;
    QTest::newRow("yes") << QByteArray("[Bellcast]\r\nSkipEmptyServer=yes\r\n") << false;
    QTest::newRow("empty") << QByteArray("[Bellcast]\r\nSkipEmptyServer=\r\n") << false;
}

void TestSettingsFile::skipEmptyServerReadsAsMultiReads()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, skip);

    TempStartDir dir;
    writeBytes(SettingsPath(), file);
    QCOMPARE(loadRunSettings().SkipEmptyServer, skip);
}

void TestSettingsFile::saveLeavesSkipEmptyServerAsItStands()
{
    TempStartDir dir;
    writeBytes(SettingsPath(), "[Bellcast]\r\nSkipEmptyServer=0x1\r\nMulti=0\r\n");
    saveRunSettings({QStringLiteral("1 minute"), true});
    // The untouched key keeps its spelling 0x1 and is not normalised to 1. Multi is replaced on
    // its own line, while Interval, which was missing, is added at the end of the section.
    QCOMPARE(readBytes(SettingsPath()),
             QByteArray("[Bellcast]\r\nSkipEmptyServer=0x1\r\nMulti=1\r\nInterval=1 minute\r\n"));
    QVERIFY(loadRunSettings().SkipEmptyServer);

    // Without the key, Save does not write one.
    writeBytes(SettingsPath(), "");
    saveRunSettings({QStringLiteral("1 minute"), false});
    // With no section to update, a new one is created with Interval before Multi.
    QCOMPARE(readBytes(SettingsPath()),
             QByteArray("[Bellcast]\r\nInterval=1 minute\r\nMulti=0\r\n"));
}

void TestSettingsFile::loginSettingsAreWrittenBesideOtherSections()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);
    writeBytes(SettingsPath(), "; my server\r\n[Bellcast]\r\nInterval=1 minute\r\nMulti=0\r\n");

    QCOMPARE(saveLoginSettings(
                 {QStringLiteral("10.1.1.1"), QStringLiteral("4711"), QStringLiteral("pw")}),
             PasswordSaveResult::Stored);
    // The comment line and the other section survive byte for byte, and the new section goes at
    // the end. The password "pw" is not in the file; the load that follows gets it back from the
    // store.
    QCOMPARE(readBytes(SettingsPath()),
             QByteArray("; my server\r\n[Bellcast]\r\nInterval=1 minute\r\nMulti=0\r\n"
                        "[Login]\r\nHost-IP=10.1.1.1\r\nRCON-Port=4711\r\n"));
    const TLoginSettings login = loadLoginSettings();
    QCOMPARE(login.HostIP, QStringLiteral("10.1.1.1"));
    QCOMPARE(login.RconPort, QStringLiteral("4711"));
    QCOMPARE(login.RconPassword, QStringLiteral("pw"));

    // The run settings' save keeps the login section as it is.
    saveRunSettings({QStringLiteral("5 minutes"), true});
    // Both run values change in place, so their section stays ahead of [Login] and no key appears
    // twice.
    QCOMPARE(readBytes(SettingsPath()),
             QByteArray("; my server\r\n[Bellcast]\r\nInterval=5 minutes\r\nMulti=1\r\n"
                        "[Login]\r\nHost-IP=10.1.1.1\r\nRCON-Port=4711\r\n"));
}

void TestSettingsFile::aFailedWriteNamesTheFileAndChangesNothing()
{
    TempStartDir dir;
    // Tests run as root, for whom a read-only directory is no obstacle: a
    // directory standing where the file should be stops every user.
    QVERIFY(QDir(dir.path()).mkdir(SettingsName));
    try {
        saveRunSettings({QStringLiteral("1 minute"), true});
        QFAIL("the save did not fail");
    } catch (const VbError& error) {
        // Only the beginning is compared, because the reason after the colon depends on the
        // system.
        QVERIFY2(error.text().startsWith(QStringLiteral("Cannot write %1: ").arg(SettingsPath())),
                 qPrintable(error.text()));
    }
    QVERIFY(!settingsFileExists());
    // A directory in the file's place reads like a missing file, so loading gives the defaults
    // instead of failing.
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("15 minutes"));
    QCOMPARE(directoryEntries(dir.path()), QStringList{SettingsName});
}

void TestSettingsFile::aFailedLoginSaveLeavesTheStoreAlone()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);
    // The old Password line is there to show that a failed save does not strip it: the file must
    // stay identical to the last byte.
    writeBytes(SettingsPath(), "[Login]\r\nHost-IP=old\r\nPassword=legacy\r\n");
    const QByteArray before = readBytes(SettingsPath());

    // A value the file cannot hold.
    QVERIFY_THROWS_EXCEPTION(VbError,
                             saveLoginSettings({QStringLiteral("a\r\n[x]"), QStringLiteral("1"),
                                                QStringLiteral("new")}));
    // No write to the store means the file has to succeed first. Otherwise a failed save could
    // leave a new password beside the old host and port.
    QCOMPARE(store.writes, 0);
    QCOMPARE(readBytes(SettingsPath()), before);

    // A place that cannot be written.
    setStartDir(dir.filePath(QStringLiteral("missing")));
    try {
        saveLoginSettings({QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("new")});
        QFAIL("the save did not fail");
    } catch (const VbError& error) {
        QVERIFY2(error.text().startsWith(QStringLiteral("Cannot write %1: ").arg(SettingsPath())),
                 qPrintable(error.text()));
        // The message may be shown to the user, so it must not carry the password that was being
        // saved.
        QVERIFY(!error.text().contains(QStringLiteral("new")));
    }
    QCOMPARE(store.writes, 0);
}

void TestSettingsFile::aSaveCutOffBeforeTheRenameKeepsTheOldFile()
{
    TempStartDir dir;
    FakeSecretStore store;
    ScopedPasswordStore useStore(store);
    saveRunSettings({QStringLiteral("1 minute"), true});
    const QByteArray before = readBytes(SettingsPath());

    {
        // The hook throws at the point where the finished file would replace the old one. Both
        // kinds of save are tried, so both have to go through that step; the block ends the hook
        // before the results are checked.
        const ScopedReplaceHook diskFull([] { throw VbError(QStringLiteral("disk full")); });
        QVERIFY_THROWS_EXCEPTION(VbError, saveRunSettings({QStringLiteral("10 minutes"), false}));
        QVERIFY_THROWS_EXCEPTION(
            VbError,
            saveLoginSettings({QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("pw")}));
    }

    QCOMPARE(readBytes(SettingsPath()), before);
    // A save that fails by exception must also clear away its temporary file, unlike one that is
    // killed.
    QCOMPARE(directoryEntries(dir.path()), QStringList{SettingsName});
}

void TestSettingsFile::aSaveKilledMidwayKeepsTheOldFile()
{
#ifdef Q_OS_UNIX
    TempStartDir dir;
    saveRunSettings({QStringLiteral("1 minute"), true});
    const QByteArray before = readBytes(SettingsPath());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the system environment, so the child keeps whatever else it needs to
    // start.
    environment.insert(QString::fromLatin1(KillChildDir), dir.path());
    child.setProcessEnvironment(environment);
    // The child is this same test program, told to run a single function.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("killedSaveChild")});
    QVERIFY(child.waitForFinished(60000));
    // Needed for the test to mean anything: a child that skipped or failed early would also leave
    // the old file intact, but it would exit normally.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QCOMPARE(readBytes(SettingsPath()), before);
    QCOMPARE(loadRunSettings().Interval, QStringLiteral("1 minute"));
    // At most a temporary file is left beside it (none where the system can
    // create unnamed ones), never a half-written settings file.
    const QStringList entries = directoryEntries(dir.path());
    QVERIFY(entries.contains(SettingsName));
    // Two entries are the settings file and one leftover. A killed process gets no chance to tidy
    // up, so the leftover is tolerated here.
    QVERIFY2(entries.size() <= 2, qPrintable(entries.join(u',')));
#else
    QSKIP("needs SIGKILL");
#endif
}

void TestSettingsFile::killedSaveChild()
{
    // Empty in an ordinary run of the whole suite, where going on would kill the test program
    // itself.
    const QString dir = qEnvironmentVariable(KillChildDir);
    if (dir.isEmpty())
        QSKIP("runs only as the child process of aSaveKilledMidwayKeepsTheOldFile");
#ifdef Q_OS_UNIX
    // Set directly and not through TempStartDir, because the directory belongs to the parent,
    // which examines it after the child has died.
    setStartDir(dir);
    // SIGKILL cannot be caught, so no destructor or exception handler runs and the save stops dead
    // just before the replacement.
    const ScopedReplaceHook killed([] { ::kill(::getpid(), SIGKILL); });
    // Differs from the parent's "1 minute" and true, so a replacement that did go through would
    // show in the parent's comparison.
    saveRunSettings({QStringLiteral("10 minutes"), false});
    // Reached only if the hook did not fire. The child then ends normally, and the parent's check
    // for a crash fails as well.
    QFAIL("the save was not killed");
#endif
}

// Provides a QCoreApplication without any GUI, which is enough here for QProcess and for the
// program's own path.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
