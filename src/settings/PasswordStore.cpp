/*
 * Hands out the secret store by reference: the one put in place if there is one, otherwise a
 * desktop store built on first use. Scoped replacements nest, each restoring the pointer it found,
 * so they must end in reverse order.
 */
#include "settings/PasswordStore.h"

#include "io/SecretStore.h"

namespace {

SecretStore*& storeInPlace()
{
    static SecretStore* store = nullptr;
    return store;
}

} // namespace

SecretStore& passwordStore()
{
    if (SecretStore* store = storeInPlace())
        return *store;
    static KeychainSecretStore desktopStore(QStringLiteral("Vaskel-Bellcast"),
                                            QStringLiteral("rcon-password"));
    return desktopStore;
}

ScopedPasswordStore::ScopedPasswordStore(SecretStore& store) : m_previous(storeInPlace())
{
    // Only the address is kept, so the store must outlive this object.
    storeInPlace() = &store;
}

ScopedPasswordStore::~ScopedPasswordStore()
{
    storeInPlace() = m_previous;
}
