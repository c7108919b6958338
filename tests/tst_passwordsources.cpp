// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempStartDir.h"
#include "io/SecretStore.h"
#include "service/PasswordSources.h"
#include "settings/PasswordStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Where the program without a window takes the console password from: the
// secret store, the service manager's credential, a private password file, the
// old settings key, in that order; and which files it refuses to read. Real
// files, FIFOs, links and directories in a temporary directory.
class TestPasswordSources final : public QObject
{
    Q_OBJECT
private slots:
    void passwordFileIsJudged_data();
    void passwordFileIsJudged();
    void oneFinalLineEndIsDropped_data();
    void oneFinalLineEndIsDropped();
    void sourcesAreTakenInOrder_data();
    void sourcesAreTakenInOrder();
    void theStoreIsNotAskedWithoutASessionBus();
    void noSourceGivesAClearError();
};

namespace {

const QString StorePassword = QStringLiteral("store-Kq3");
const QString CredentialPassword = QStringLiteral("credential-Wx7");
const QString FilePassword = QStringLiteral("file-Jm2");
const QString LegacyPassword = QStringLiteral("legacy-Ub5");

// A store in memory that counts how often it was asked.
class CountingStore final : public SecretStore
{
public:
    Status status = Status::NotFound;
    QString secret;
    int reads = 0;

    QString lastKey;

    void startRead(const QString& key, QObject*, ReadCallback done) override { done(read(key)); }
    ReadResult read(const QString& key) override
    {
        ++reads;
        lastKey = key;
        return {status, status == Status::Found ? secret : QString()};
    }
    bool write(const QString&, const QString&) override { return false; }
    bool remove(const QString&) override { return false; }
};

// Sets or unsets an environment variable for as long as it lives.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

void writeFileWithMode(const QString& path, const QByteArray& bytes, mode_t mode)
{
    writeBytes(path, bytes);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

enum class FileKind
{
    Regular,
    Fifo,
    SymbolicLink,
    Directory,
    Missing,
    OtherOwner
};

// Makes the kind of file the row asks for at path.
void makeFile(const QString& path, FileKind kind, mode_t mode, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case FileKind::Regular:
        writeFileWithMode(path, bytes, mode);
        break;
    case FileKind::Fifo:
        QVERIFY(::mkfifo(name.constData(), mode) == 0);
        break;
    case FileKind::SymbolicLink:
        writeFileWithMode(path + QStringLiteral(".target"), bytes, 0600);
        QVERIFY(QFile::link(path + QStringLiteral(".target"), path));
        break;
    case FileKind::Directory:
        QVERIFY(QDir().mkdir(path));
        QVERIFY(::chmod(name.constData(), mode) == 0);
        break;
    case FileKind::Missing:
        break;
    case FileKind::OtherOwner:
        writeFileWithMode(path, bytes, mode);
        QVERIFY(::chown(name.constData(), 65534, 65534) == 0);
        break;
    }
}

PasswordSourceResult findWithFile(const QString& passwordFile)
{
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const ScopedEnvironment noCredentials("CREDENTIALS_DIRECTORY", std::nullopt);
    return findServicePassword(passwordFile, TLoginSettings());
}

} // namespace

void TestPasswordSources::passwordFileIsJudged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason");

    const QByteArray pw = FilePassword.toUtf8();
    const auto regular = int(FileKind::Regular);
    QTest::newRow("mode 600") << regular << 0600 << pw << true << QString();
    QTest::newRow("mode 400") << regular << 0400 << pw << true << QString();
    QTest::newRow("mode 640") << regular << 0640 << pw << false << QStringLiteral("(mode 0640)");
    QTest::newRow("mode 644") << regular << 0644 << pw << false << QStringLiteral("(mode 0644)");
    QTest::newRow("mode 660") << regular << 0660 << pw << false << QStringLiteral("(mode 0660)");
    QTest::newRow("mode 602") << regular << 0602 << pw << false << QStringLiteral("(mode 0602)");
    QTest::newRow("FIFO, nobody writing")
        << int(FileKind::Fifo) << 0600 << pw << false << QStringLiteral("is a FIFO");
    QTest::newRow("symbolic link to a private file")
        << int(FileKind::SymbolicLink) << 0600 << pw << false
        << QStringLiteral("is a symbolic link");
    QTest::newRow("directory") << int(FileKind::Directory) << 0700 << pw << false
                               << QStringLiteral("is a directory");
    QTest::newRow("missing") << int(FileKind::Missing) << 0600 << pw << false
                             << QStringLiteral("does not exist");
    QTest::newRow("64 KiB") << regular << 0600 << QByteArray(64 * 1024, 'p') << true << QString();
    QTest::newRow("over 64 KiB") << regular << 0600 << QByteArray(64 * 1024 + 1, 'p') << false
                                 << QStringLiteral("is larger than 64 KiB");
    if (::geteuid() == 0)
        QTest::newRow("another user's") << int(FileKind::OtherOwner) << 0600 << pw << false
                                        << QStringLiteral("belongs to user id 65534");
}

void TestPasswordSources::passwordFileIsJudged()
{
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);

    const TempStartDir dir; // no settings file: no legacy key to fall back on
    const QString path = dir.filePath(QStringLiteral("rcon.password"));
    makeFile(path, FileKind(kind), mode_t(mode), bytes);

    const PasswordSourceResult result = findWithFile(path);
    if (accepted) {
        QCOMPARE(result.password, std::optional<QString>(QString::fromLatin1(bytes)));
        QCOMPARE(result.source, QStringLiteral("the password file %1").arg(path));
        QVERIFY(result.error.isEmpty());
    } else {
        QVERIFY(!result.password);
        QVERIFY2(result.error.startsWith(QStringLiteral("the password file %1 ").arg(path)),
                 qPrintable(result.error));
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QVERIFY(!result.error.contains(FilePassword));
    }
}

void TestPasswordSources::oneFinalLineEndIsDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("password");

    QTest::newRow("LF") << QByteArray("pw\n") << QStringLiteral("pw");
    QTest::newRow("CR LF") << QByteArray("pw\r\n") << QStringLiteral("pw");
    QTest::newRow("no line end") << QByteArray("pw") << QStringLiteral("pw");
    QTest::newRow("two LF: one kept") << QByteArray("pw\n\n") << QStringLiteral("pw\n");
    QTest::newRow("lone CR kept") << QByteArray("pw\r") << QStringLiteral("pw\r");
    QTest::newRow("blanks, tab and inner CR kept")
        << QByteArray(" p w\t\rx \r\n") << QStringLiteral(" p w\t\rx ");
    QTest::newRow("UTF-8") << QByteArray("p\xc3\xa4ss\n") << QStringLiteral(u"p\u00e4ss");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("only a line end") << QByteArray("\n") << QString();
}

void TestPasswordSources::oneFinalLineEndIsDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, password);

    const TempStartDir dir;
    // Both files that hold a password: the credential and --password-file.
    const QString credentialDir = dir.filePath(QStringLiteral("credentials"));
    QVERIFY(QDir().mkdir(credentialDir));
    writeFileWithMode(credentialDir + QStringLiteral("/rcon-password"), bytes, 0400);
    const QString passwordFile = dir.filePath(QStringLiteral("rcon.password"));
    writeFileWithMode(passwordFile, bytes, 0600);

    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    {
        const ScopedEnvironment credentials("CREDENTIALS_DIRECTORY",
                                            QFile::encodeName(credentialDir));
        const PasswordSourceResult result = findServicePassword(QString(), TLoginSettings());
        QCOMPARE(result.password, std::optional<QString>(password));
    }
    const ScopedEnvironment noCredentials("CREDENTIALS_DIRECTORY", std::nullopt);
    const PasswordSourceResult result = findServicePassword(passwordFile, TLoginSettings());
    QCOMPARE(result.password, std::optional<QString>(password));
}

namespace {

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
    DirectoryWithoutIt,
    Present,
    Fifo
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
    PresentAndEmpty
};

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
    const TempStartDir dir;
    CountingStore store;
    store.status = setup.store == Store::Found         ? SecretStore::Status::Found
                   : setup.store == Store::Unreachable ? SecretStore::Status::Unreachable
                                                       : SecretStore::Status::NotFound;
    store.secret = StorePassword;
    const ScopedPasswordStore storeInPlace(store);
    const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS",
                                setup.store == Store::NoSessionBus
                                    ? std::nullopt
                                    : std::optional<QByteArray>("unix:path=/nonexistent/bus"));

    const QString credentialDir = dir.filePath(QStringLiteral("credentials"));
    QVERIFY(QDir().mkdir(credentialDir));
    const QString credentialFile = credentialDir + QStringLiteral("/rcon-password");
    if (setup.credential == Credential::Present)
        writeFileWithMode(credentialFile, CredentialPassword.toUtf8() + '\n', 0400);
    if (setup.credential == Credential::Fifo)
        QVERIFY(::mkfifo(QFile::encodeName(credentialFile).constData(), 0400) == 0);
    const ScopedEnvironment credentials("CREDENTIALS_DIRECTORY",
                                        setup.credential == Credential::NotSet
                                            ? std::nullopt
                                            : std::optional(QFile::encodeName(credentialDir)));

    QString passwordFile;
    if (setup.passwordFile != PasswordFile::NotGiven) {
        passwordFile = dir.filePath(QStringLiteral("rcon.password"));
        writeFileWithMode(passwordFile, FilePassword.toUtf8() + "\r\n",
                          setup.passwordFile == PasswordFile::Private ? 0600 : 0644);
    }
    if (setup.legacy != Legacy::Missing)
        writeBytes(dir.filePath(QStringLiteral("VaskelBellcast.ini")),
                   "[Login]\r\nHost-IP=127.0.0.1\r\nPassword=" +
                       (setup.legacy == Legacy::Present ? LegacyPassword.toUtf8() : QByteArray()) +
                       "\r\n");

    check(findServicePassword(passwordFile, TLoginSettings()), store, dir);
}

} // namespace

Q_DECLARE_METATYPE(Setup)

void TestPasswordSources::sourcesAreTakenInOrder_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("password"); // null: none
    QTest::addColumn<QString>("sourceOrError");

    const QString store = QStringLiteral("the secret store");
    const QString credential = QStringLiteral("the service credential ");
    const QString file = QStringLiteral("the password file ");
    const QString legacy = QStringLiteral("the Password key of ");
    using S = Store;
    using C = Credential;
    using F = PasswordFile;
    using L = Legacy;

    QTest::newRow("store beats all")
        << Setup{S::Found, C::Present, F::Private, L::Present} << StorePassword << store;
    QTest::newRow("store without entry: credential")
        << Setup{S::NotFound, C::Present, F::Private, L::Present} << CredentialPassword
        << credential;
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
            QVERIFY2(result.error.contains(QRegularExpression(QLatin1Char('^') + sourceOrError)),
                     qPrintable(result.error));
        } else {
            QCOMPARE(result.password, std::optional<QString>(password));
            QVERIFY2(result.source.startsWith(sourceOrError), qPrintable(result.source));
            QVERIFY(result.error.isEmpty());
        }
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
            QCOMPARE(store.reads, 0);
            QCOMPARE(result.password, std::optional<QString>(LegacyPassword));
        });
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
            QCOMPARE(result.error,
                     QStringLiteral("no console password: the secret store holds none "
                                    "for 127.0.0.1:6711; no service credential "
                                    "%1/credentials/rcon-password; no --password-file; "
                                    "no Password key in %1/VaskelBellcast.ini")
                         .arg(dir.path()));
        });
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

QTEST_GUILESS_MAIN(TestPasswordSources)
#include "tst_passwordsources.moc"
