// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/PasswordSources.h"

#include "secrets/DesktopSecretStore.h"
#include "secrets/PasswordStore.h"
#include "secrets/SecretFile.h"
#include "secrets/SecretStore.h"
#include "settings/Paths.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsFile.h"
#include "text/HostPort.h"

#include <QDir>
#include <QStringList>

namespace {

const QString CredentialName = QStringLiteral("rcon-password");

// The entry the settings dialog saves this server's password to.
SecretStore::ReadResult readStoredPassword(const TLoginSettings& login)
{
    return passwordStore().read(passwordEntryKey(login.HostIP, login.RconPort));
}

QString passwordFromFile(const QByteArray& bytes)
{
    // The same 8-bit text as the settings file's Password key.
    return QString::fromLocal8Bit(SecretFile::withoutFinalLineEnd(bytes));
}

// Where the service manager loads the credential from, as the unit tells us
// for the log (the credential itself does not say).
QString credentialSourceText()
{
    const QString source = qEnvironmentVariable("VASKEL_BELLCAST_PASSWORD_SOURCE");
    return source.isEmpty() ? QStringLiteral("the file the unit's LoadCredential= names") : source;
}

// A credential that holds no password. (An empty one does: a console may have an
// empty password.) The unit's fallback for a missing file
// (SetCredential=) is a lone NUL byte, which no typed password contains; the
// service manager then starts us instead of failing before we can say why.
std::optional<QString> credentialProblem(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return QStringLiteral("the console password file %1 is missing or unreadable (the "
                              "service credential %2 was not loaded)")
            .arg(credentialSourceText(), CredentialName);
    return std::nullopt;
}

} // namespace

PasswordSourceResult findServicePassword(const QString& passwordFile, const TLoginSettings& login,
                                         const std::optional<QString>& legacyPassword)
{
    QStringList lookedAt;

    if (secretStoreReachable()) {
        const SecretStore::ReadResult stored = readStoredPassword(login);
        if (stored.status == SecretStore::Status::Found)
            return {stored.secret, QStringLiteral("the secret store"), {}};
        lookedAt << (stored.status == SecretStore::Status::NotFound
                         ? QStringLiteral("the secret store holds none for %1")
                               .arg(hostPortText(login.HostIP, login.RconPort))
                         : QStringLiteral("the secret store did not answer"));
    } else {
        lookedAt << QStringLiteral("no secret store (no session bus)");
    }

    const QString credentialDirectory = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (!credentialDirectory.isEmpty()) {
        const QString path =
            QDir::toNativeSeparators(QDir(credentialDirectory).filePath(CredentialName));
        const SecretFile::ReadResult credential =
            SecretFile::read(path, SecretFile::Rule::PlacedByServiceManager);
        if (credential.bytes) {
            if (const std::optional<QString> problem = credentialProblem(*credential.bytes))
                return {std::nullopt, {}, *problem};
            return {passwordFromFile(*credential.bytes),
                    QStringLiteral("the service credential %1").arg(path),
                    {}};
        }
        if (!credential.missing)
            return {std::nullopt,
                    {},
                    QStringLiteral("the service credential %1 %2").arg(path, credential.error)};
        lookedAt << QStringLiteral("no service credential %1").arg(path);
    } else {
        lookedAt << QStringLiteral("no service credential (CREDENTIALS_DIRECTORY is not set)");
    }

    if (!passwordFile.isEmpty()) {
        const SecretFile::ReadResult file =
            SecretFile::read(passwordFile, SecretFile::Rule::Private);
        if (file.bytes)
            return {passwordFromFile(*file.bytes),
                    QStringLiteral("the password file %1").arg(passwordFile),
                    {}};
        return {std::nullopt,
                {},
                QStringLiteral("the password file %1 %2").arg(passwordFile, file.error)};
    }
    lookedAt << QStringLiteral("no --password-file");

    if (legacyPassword)
        return {legacyPassword, QStringLiteral("the Password key of %1").arg(SettingsPath()), {}};
    lookedAt << QStringLiteral("no Password key in %1").arg(SettingsPath());

    return {std::nullopt,
            {},
            QStringLiteral("no console password: %1").arg(lookedAt.join(QStringLiteral("; ")))};
}
