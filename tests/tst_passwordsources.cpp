// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program without a window takes the console password from: the
// secret store, the service manager's credential, a private password file, the
// old settings key, in that order; and which files it refuses to read. Real
// files, FIFOs, links and directories in a temporary directory.

#include "CoreSeams.h"
#include "PasswordSourceFiles.h"

using namespace PasswordSourceTest;

// Each test describes a situation as a Setup, and withSources turns it into a fake store,
// environment variables and real files, runs findServicePassword once and passes the result to a
// check. The checks look at the password, at the source or error text, and at how often the store
// was read. Whatever the setup created lives only until the check returns, so a check must not
// keep references to it.
class TestPasswordSources final : public QObject
{
    Q_OBJECT
private slots:
    void sourcesAreTakenInOrder_data();
    void sourcesAreTakenInOrder();
    void theStoreIsNotAskedWithoutASessionBus();
    void noSourceGivesAClearError();
    void credentialWithoutPasswordNamesItsFile_data();
    void credentialWithoutPasswordNamesItsFile();
};

namespace {

// NoSessionBus unsets the bus variable, and the store must then not be read at all; the other
// three set it and choose the status the fake store reports.
enum class Store
{
    NoSessionBus,
    Found,
    NotFound,
    Unreachable
};
enum class Credential
{
    NotSet,
    // The variable points to a real directory that has no rcon-password in it. The search goes on
    // as with NotSet, but the error then names the path it looked for.
    DirectoryWithoutIt,
    Present,
    Fifo,
    MissingFileStandIn // the unit's fallback when its password file is missing: one NUL byte
};
enum class PasswordFile
{
    NotGiven,
    Private,
    ReadableByOthers
};
enum class Legacy
{
    Missing,
    Present,
    // The key is there with nothing after "=", which counts as an empty password. Missing writes
    // no settings file at all.
    PresentAndEmpty
};

// Rows fill this by position, in the order of the search. The members are distinct scoped enums,
// so swapping two values does not compile.
struct Setup
{
    Store store;
    Credential credential;
    PasswordFile passwordFile;
    Legacy legacy;
};

// Lays out every source the setup names, runs the search, and hands the result
// to check while the sources still exist.
template <typename Check> void withSources(const Setup& setup, Check check)
{
    // Locals are destroyed in reverse order: the environment is restored first, then the store is
    // taken out of place, and the directory goes last. Keep it declared before whatever depends on
    // it.
    const TempStartDir dir;
    CountingStore store;
    // NoSessionBus ends up as NotFound here, which makes no difference as long as the store is not
    // read.
    store.status = setup.store == Store::Found         ? SecretStore::Status::Found
                   : setup.store == Store::Unreachable ? SecretStore::Status::Unreachable
                                                       : SecretStore::Status::NotFound;
    // Set whatever the status is, so the rows with NotFound or Unreachable also compare against a
    // store that has a secret set.
    store.secret = StorePassword;
    const ScopedPasswordStore storeInPlace(store);
    // The address leads nowhere on purpose: the variable has to be set, but the fake store needs
    // no bus behind it.
    const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS",
                                setup.store == Store::NoSessionBus
                                    ? std::nullopt
                                    : std::optional<QByteArray>("unix:path=/nonexistent/bus"));

    const QString credentialDir = dir.filePath(QStringLiteral("credentials"));
    // A failing QVERIFY returns from this function only: the test is marked as failed and check is
    // not run.
    QVERIFY(QDir().mkdir(credentialDir));
    const QString credentialFile = credentialDir + QStringLiteral("/rcon-password");
    if (setup.credential == Credential::Present)
        writeFileWithMode(credentialFile, CredentialPassword.toUtf8() + '\n', 0400);
    // The size is given because a QByteArray made from the literal "\0" would end at the NUL and
    // be empty.
    if (setup.credential == Credential::MissingFileStandIn)
        writeFileWithMode(credentialFile, QByteArray(1, '\0'), 0400);
    // Mode 0400 is as private as a proper credential, so only the kind of file can cause the
    // refusal.
    if (setup.credential == Credential::Fifo)
        QVERIFY(::mkfifo(QFile::encodeName(credentialFile).constData(), 0400) == 0);
    const ScopedEnvironment credentials("CREDENTIALS_DIRECTORY",
                                        setup.credential == Credential::NotSet
                                            ? std::nullopt
                                            : std::optional(QFile::encodeName(credentialDir)));

    // Stays null for NotGiven, which the search takes as no --password-file.
    QString passwordFile;
    if (setup.passwordFile != PasswordFile::NotGiven) {
        passwordFile = dir.filePath(QStringLiteral("rcon.password"));
        // CR LF here and a bare LF in the credential: the expected passwords have neither, so both
        // endings must be dropped on the way.
        writeFileWithMode(passwordFile, FilePassword.toUtf8() + "\r\n",
                          setup.passwordFile == PasswordFile::Private ? 0600 : 0644);
    }
    if (setup.legacy != Legacy::Missing)
        writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
                   "[Login]\r\nHost-IP=127.0.0.1\r\nPassword=" +
                       (setup.legacy == Legacy::Present ? LegacyPassword.toUtf8() : QByteArray()) +
                       "\r\n");

    check(findServicePassword(passwordFile, TLoginSettings(), readLegacyPassword()), store, dir);
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, and
// before the first use of Setup as a column type.
Q_DECLARE_METATYPE(Setup)

void TestPasswordSources::sourcesAreTakenInOrder_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("password"); // null: none
    // Read in two ways: with a password it is the plain start of the source text, without one it
    // is a regular expression for the start of the error.
    QTest::addColumn<QString>("sourceOrError");

    const QString store = QStringLiteral("the secret store");
    const QString credential = QStringLiteral("the service credential ");
    const QString file = QStringLiteral("the password file ");
    const QString legacy = QStringLiteral("the Password key of ");
    using S = Store;
    using C = Credential;
    using F = PasswordFile;
    using L = Legacy;

    // All four sources are there with a password each, so a wrong order shows up as a different
    // password.
    QTest::newRow("store beats all")
        << Setup{S::Found, C::Present, F::Private, L::Present} << StorePassword << store;
    QTest::newRow("store without entry: credential")
        << Setup{S::NotFound, C::Present, F::Private, L::Present} << CredentialPassword
        << credential;
    // A store out of reach does not end the search, unlike a refused file further down.
    QTest::newRow("store out of reach: credential")
        << Setup{S::Unreachable, C::Present, F::Private, L::Present} << CredentialPassword
        << credential;
    QTest::newRow("credential beats file")
        << Setup{S::NoSessionBus, C::Present, F::Private, L::Present} << CredentialPassword
        << credential;
    QTest::newRow("credential directory without it: file")
        << Setup{S::NoSessionBus, C::DirectoryWithoutIt, F::Private, L::Present} << FilePassword
        << file;
    QTest::newRow("file beats legacy key")
        << Setup{S::NoSessionBus, C::NotSet, F::Private, L::Present} << FilePassword << file;
    QTest::newRow("legacy key alone")
        << Setup{S::NotFound, C::DirectoryWithoutIt, F::NotGiven, L::Present} << LegacyPassword
        << legacy;
    // QStringLiteral("") is empty but not null, so the test expects a password that is empty.
    // QString() here would mean that none is expected.
    QTest::newRow("legacy key present and empty")
        << Setup{S::NoSessionBus, C::NotSet, F::NotGiven, L::PresentAndEmpty} << QStringLiteral("")
        << legacy;
    // Refused files end the search: no quiet fall-back to another password.
    QTest::newRow("refused file, legacy key there")
        << Setup{S::NoSessionBus, C::NotSet, F::ReadableByOthers, L::Present} << QString()
        << QStringLiteral("the password file .* can be read or written by group or others");
    QTest::newRow("refused credential, file there")
        << Setup{S::NoSessionBus, C::Fifo, F::Private, L::Present} << QString()
        << QStringLiteral("the service credential .*/rcon-password is a FIFO");
}

void TestPasswordSources::sourcesAreTakenInOrder()
{
    QFETCH(Setup, setup);
    QFETCH(QString, password);
    QFETCH(QString, sourceOrError);

    withSources(setup, [&](const PasswordSourceResult& result, const CountingStore&,
                           const TempStartDir&) {
        if (password.isNull()) {
            QVERIFY(!result.password);
            QVERIFY(result.source.isEmpty());
            // The caret ties the match to the start of the error, while ".*" in a row spans the
            // path, which changes with each run.
            QVERIFY2(result.error.contains(QRegularExpression(QLatin1Char('^') + sourceOrError)),
                     qPrintable(result.error));
        } else {
            QCOMPARE(result.password, std::optional<QString>(password));
            QVERIFY2(result.source.startsWith(sourceOrError), qPrintable(result.source));
            QVERIFY(result.error.isEmpty());
        }
        // Each row checks all four passwords, also those of sources it passed over, so neither
        // text may quote a password.
        for (const QString& secret :
             {StorePassword, CredentialPassword, FilePassword, LegacyPassword}) {
            QVERIFY(!result.source.contains(secret));
            QVERIFY(!result.error.contains(secret));
        }
    });
}

void TestPasswordSources::theStoreIsNotAskedWithoutASessionBus()
{
    withSources(
        {Store::NoSessionBus, Credential::NotSet, PasswordFile::NotGiven, Legacy::Present},
        [](const PasswordSourceResult& result, const CountingStore& store, const TempStartDir&) {
            // The fake store is in place and could answer, so zero reads means the missing bus was
            // noticed before the store was asked.
            QCOMPARE(store.reads, 0);
            QCOMPARE(result.password, std::optional<QString>(LegacyPassword));
        });
    // The counterpart with a bus set: one read shows that the counter does move, which gives the
    // zero above its meaning.
    withSources({Store::NotFound, Credential::NotSet, PasswordFile::NotGiven, Legacy::Present},
                [](const PasswordSourceResult&, const CountingStore& store, const TempStartDir&) {
                    QCOMPARE(store.reads, 1);
                    // This server's own entry, as the settings dialog saves it.
                    QCOMPARE(store.lastKey,
                             passwordEntryKey(QStringLiteral("127.0.0.1"), QStringLiteral("6711")));
                });
}

void TestPasswordSources::noSourceGivesAClearError()
{
    withSources(
        {Store::NotFound, Credential::DirectoryWithoutIt, PasswordFile::NotGiven, Legacy::Missing},
        [](const PasswordSourceResult& result, const CountingStore&, const TempStartDir& dir) {
            QVERIFY(!result.password);
            // The whole text is compared, one clause for each source in the order of the search. A
            // single arg() call fills both places marked %1.
            QCOMPARE(result.error,
                     QStringLiteral("no console password: the secret store holds none "
                                    "for 127.0.0.1:6711; no service credential "
                                    "%1/credentials/rcon-password; no --password-file; "
                                    "no Password key in %1/VaskelBellcast.ini")
                         .arg(dir.path()));
        });
    // Two clauses change their wording: no bus instead of no entry, and an unset variable instead
    // of a path.
    withSources({Store::NoSessionBus, Credential::NotSet, PasswordFile::NotGiven, Legacy::Missing},
                [](const PasswordSourceResult& result, const CountingStore&, const TempStartDir&) {
                    QVERIFY(!result.password);
                    QVERIFY2(result.error.contains(QStringLiteral("no secret store (no session "
                                                                  "bus); no service credential "
                                                                  "(CREDENTIALS_DIRECTORY is not "
                                                                  "set)")),
                             qPrintable(result.error));
                });
}

void TestPasswordSources::credentialWithoutPasswordNamesItsFile_data()
{
    // The enum is passed as an int and cast back when the setup is built.
    QTest::addColumn<int>("credential");
    QTest::addColumn<QString>("problem");
    QTest::newRow("password file missing")
        << int(Credential::MissingFileStandIn) << QStringLiteral("is missing or unreadable");
}

void TestPasswordSources::credentialWithoutPasswordNamesItsFile()
{
    // No other source is taken instead: the admin put the password there.
    QFETCH(int, credential);
    QFETCH(QString, problem);
    // Must be set before withSources runs the search. The error has to name this path, which the
    // admin knows, and not the credential's file in the temporary directory; the test creates
    // nothing at this path.
    const ScopedEnvironment source("VASKEL_BELLCAST_PASSWORD_SOURCE",
                                   QByteArray("/etc/vaskel-bellcast/myserver.password"));
    // The private file and the legacy key could both supply a password, so falling back to either
    // would fail the first check.
    withSources(
        {Store::NoSessionBus, Credential(credential), PasswordFile::Private, Legacy::Present},
        [&](const PasswordSourceResult& result, const CountingStore&, const TempStartDir&) {
            QVERIFY(!result.password);
            QVERIFY2(
                result.error.startsWith(QStringLiteral("the console password file "
                                                       "/etc/vaskel-bellcast/myserver.password ")),
                qPrintable(result.error));
            QVERIFY2(result.error.contains(problem), qPrintable(result.error));
        });
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPasswordSources)
#include "tst_passwordsources.moc"
