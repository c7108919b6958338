// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/PasswordStore.h"

#include "seams/TestSeams.h"
#include "secrets/DesktopSecretStore.h"
#include "secrets/SecretStore.h"
#include "text/HostPort.h"

#include <utility>

namespace {

// The slot does not own its store: whoever puts one in place keeps it alive until it is taken out
// again.
SecretStore*& storeInPlace()
{
    static SecretStore* store = nullptr;
    return store;
}

std::unique_ptr<SecretStore>& desktopStoreInPlace()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

} // namespace

SecretStore& passwordStore()
{
    if (SecretStore* store = storeInPlace())
        return *store;
    if (const std::unique_ptr<SecretStore>& store = desktopStoreInPlace())
        return *store;
    // Built by the first call that gets this far, so a program that put another store in place
    // beforehand never constructs this one.
    static DesktopSecretStore desktopStore(QStringLiteral("Vaskel-Bellcast"));
    return desktopStore;
}

void setDesktopPasswordStore(std::unique_ptr<SecretStore> store)
{
    // Destroys the store put here before, so a reference passwordStore() gave out to it must no
    // longer be used.
    desktopStoreInPlace() = std::move(store);
}

QString passwordEntryKey(const QString& host, const QString& port)
{
    QString server = host.trimmed().toLower();
    if (server.contains(u':'))
        server = u'[' + server + u']';
    return QStringLiteral("rcon-password/") + hostPortText(server, port.trimmed());
}

// Returns the store that was in place, so the caller can put it back; null makes passwordStore()
// fall back to the desktop's store.
SecretStore* setPasswordStore(SecretStore* store)
{
    return std::exchange(storeInPlace(), store);
}
