/*
 * Finds the console password by trying its sources in a fixed order: the secret store, a
 * credential in CREDENTIALS_DIRECTORY, the password file, and last the login settings. A source
 * that is absent passes the search on, but a credential or password file that is given and then
 * fails ends it with that file's error, so a broken setup is not hidden by a later source. The
 * result pairs the password with a text naming where it came from, or carries an error.
 */
#include "service/PasswordSources.h"

#include "platform/SecretStore.h"
#include "settings/PasswordStore.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Sets error only when the file cannot be opened. An empty file gives an empty text, not nullopt,
// and the caller takes that as a password found.
std::optional<QString> readPasswordFile(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QStringLiteral("Cannot read the password file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.read(4096);
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromLocal8Bit(bytes);
}

bool privateToUser(const QString& path, QString& error)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = QStringLiteral("The password file %1 is not a regular file.").arg(path);
        return false;
    }
    // The mask 077 picks out the bits of group and others: 0640 leaves 040 and is refused, 0600
    // leaves 0 and passes.
    if (status.st_uid != ::getuid() || (status.st_mode & 077) != 0) {
        error = QStringLiteral("The password file %1 must belong to this user and be readable "
                               "by no one else (chmod 600).")
                    .arg(path);
        return false;
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(error);
#endif
    return true;
}

} // namespace

PasswordSourceResult findServicePassword(const QString& passwordFile, const TLoginSettings& login)
{
    PasswordSourceResult result;
    // The store is asked only when the environment names a session bus. An entry not found and a
    // store out of reach are treated alike: the search goes on.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const SecretStore::ReadResult stored = passwordStore().read();
        if (stored.status == SecretStore::Status::Found)
            return {stored.secret, QStringLiteral("the secret store"), {}};
    }
    const QString credentials = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (!credentials.isEmpty()) {
        const QString path = credentials + QStringLiteral("/rcon-password");
        if (QFileInfo::exists(path)) {
            if (auto password = readPasswordFile(path, result.error))
                return {password, QStringLiteral("the credential rcon-password"), {}};
            return result;
        }
    }
    if (!passwordFile.isEmpty()) {
        if (!privateToUser(passwordFile, result.error))
            return result;
        if (auto password = readPasswordFile(passwordFile, result.error))
            return {password, QStringLiteral("the password file %1").arg(passwordFile), {}};
        return result;
    }
    // Unlike an empty file or an empty stored secret, an empty setting counts as no password.
    if (!login.RconPassword.isEmpty())
        return {login.RconPassword, QStringLiteral("the settings file's Password key"), {}};
    result.error = QStringLiteral("No console password: give a credential rcon-password, "
                                  "--password-file, or save it from the window.");
    return result;
}
