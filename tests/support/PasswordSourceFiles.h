// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the password sources share: the passwords of each source,
// a store that counts its reads, environment variables set for a scope, and
// files of every kind made in a temporary directory.

#include "TempStartDir.h"
#include "headless/PasswordSources.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretStore.h"
#include "settings/LoginSettings.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PasswordSourceTest {

inline const QString StorePassword = QStringLiteral("store-Kq3");
inline const QString CredentialPassword = QStringLiteral("credential-Wx7");
inline const QString FilePassword = QStringLiteral("file-Jm2");
inline const QString LegacyPassword = QStringLiteral("legacy-Ub5");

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

// Files with a POSIX mode, FIFOs and another user's files: the password file
// rules of the Linux service (the tests that use them are not built for Windows).
#ifdef Q_OS_UNIX
inline void writeFileWithMode(const QString& path, const QByteArray& bytes, mode_t mode)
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
inline void makeFile(const QString& path, FileKind kind, mode_t mode, const QByteArray& bytes)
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
#endif

inline PasswordSourceResult findWithFile(const QString& passwordFile)
{
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const ScopedEnvironment noCredentials("CREDENTIALS_DIRECTORY", std::nullopt);
    return findServicePassword(passwordFile, TLoginSettings(), readLegacyPassword());
}

} // namespace PasswordSourceTest
