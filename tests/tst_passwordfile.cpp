// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which password files the program without a window accepts: a regular file of
// the user's own that nobody else may read, of bounded size, never a FIFO, a
// link or a directory; and how the line end after the password is dropped.

#include "PasswordSourceFiles.h"

using namespace PasswordSourceTest;

// Both tests are table-driven, and each row works in a temporary directory of its own, so no row
// sees another's files. The first builds one path of a given kind, mode and size and judges the
// answer of findWithFile. The second puts the same bytes in a credential and in a password file
// and calls findServicePassword for each, so both readers are held to one rule for line ends.
class TestPasswordFile final : public QObject
{
    Q_OBJECT
private slots:
    void passwordFileIsJudged_data();
    void passwordFileIsJudged();
    void oneFinalLineEndIsDropped_data();
    void oneFinalLineEndIsDropped();
};

void TestPasswordFile::passwordFileIsJudged_data()
{
    // The enum travels as an int and is cast back with FileKind(kind) in the test, so the column
    // needs no metatype of its own.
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
    // Write permission for others is enough for a refusal: 0602 & 0077 leaves 0002, with no read
    // bit among them.
    QTest::newRow("mode 602") << regular << 0602 << pw << false << QStringLiteral("(mode 0602)");
    // A plain blocking open of a FIFO for reading waits until somebody writes, so this row also
    // needs the search to come back at all.
    QTest::newRow("FIFO, nobody writing")
        << int(FileKind::Fifo) << 0600 << pw << false << QStringLiteral("is a FIFO");
    QTest::newRow("symbolic link to a private file")
        << int(FileKind::SymbolicLink) << 0600 << pw << false
        << QStringLiteral("is a symbolic link");
    // Mode 0700 gives nothing to group or others, so the refusal has to come from the kind and not
    // from the mode.
    QTest::newRow("directory") << int(FileKind::Directory) << 0700 << pw << false
                               << QStringLiteral("is a directory");
    QTest::newRow("missing") << int(FileKind::Missing) << 0600 << pw << false
                             << QStringLiteral("does not exist");
    // The limit is inclusive: 65536 bytes pass and 65537 are refused.
    QTest::newRow("64 KiB") << regular << 0600 << QByteArray(64 * 1024, 'p') << true << QString();
    QTest::newRow("over 64 KiB") << regular << 0600 << QByteArray(64 * 1024 + 1, 'p') << false
                                 << QStringLiteral("is larger than 64 KiB");
    // Giving a file to another user takes root's rights, so other runs have one row fewer.
    if (::geteuid() == 0)
        QTest::newRow("another user's") << int(FileKind::OtherOwner) << 0600 << pw << false
                                        << QStringLiteral("belongs to user id 65534");
}

void TestPasswordFile::passwordFileIsJudged()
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
        // Latin-1 and UTF-8 agree only on ASCII, so an accepted row with other characters would
        // need another conversion here.
        QCOMPARE(result.password, std::optional<QString>(QString::fromLatin1(bytes)));
        QCOMPARE(result.source, QStringLiteral("the password file %1").arg(path));
        QVERIFY(result.error.isEmpty());
    } else {
        QVERIFY(!result.password);
        QVERIFY2(result.error.startsWith(QStringLiteral("the password file %1 ").arg(path)),
                 qPrintable(result.error));
        // Every string contains the empty one, so a refused row must give a reason or this check
        // proves nothing.
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QVERIFY(!result.error.contains(FilePassword));
    }
}

void TestPasswordFile::oneFinalLineEndIsDropped_data()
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
    // The two bytes C3 A4 decode to the single character U+00E4. The hex escape stops at the "s";
    // a letter from a to f there would be taken into it.
    QTest::newRow("UTF-8") << QByteArray("p\xc3\xa4ss\n") << QStringLiteral(u"p\u00e4ss");
    // An empty file still gives a password, the empty one: the optional holds a value. QString()
    // will do as the expected text because a null QString compares equal to an empty one.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("only a line end") << QByteArray("\n") << QString();
}

void TestPasswordFile::oneFinalLineEndIsDropped()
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

    // Without a session bus the secret store is left out of the search; otherwise the keyring of
    // whoever runs the test could answer first.
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    {
        // The empty path in the call below means no password file, so only the credential can
        // supply the result.
        const ScopedEnvironment credentials("CREDENTIALS_DIRECTORY",
                                            QFile::encodeName(credentialDir));
        const PasswordSourceResult result =
            findServicePassword(QString(), TLoginSettings(), readLegacyPassword());
        QCOMPARE(result.password, std::optional<QString>(password));
    }
    // A credential is preferred to the password file, so the variable must be unset here, even if
    // inherited, or the second search would test the credential again.
    const ScopedEnvironment noCredentials("CREDENTIALS_DIRECTORY", std::nullopt);
    const PasswordSourceResult result =
        findServicePassword(passwordFile, TLoginSettings(), readLegacyPassword());
    QCOMPARE(result.password, std::optional<QString>(password));
}

QTEST_GUILESS_MAIN(TestPasswordFile)
#include "tst_passwordfile.moc"
