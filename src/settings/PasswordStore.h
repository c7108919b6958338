#pragma once

class SecretStore;

// The secret store the login settings keep the console password in: the
// desktop's own, entry "rcon-password" of service "Vaskel-Bellcast", unless a
// test has put another one in place.
SecretStore& passwordStore();

// Puts another store in place for as long as this object lives.
class ScopedPasswordStore
{
public:
    explicit ScopedPasswordStore(SecretStore& store);
    ~ScopedPasswordStore();
    ScopedPasswordStore(const ScopedPasswordStore&) = delete;
    ScopedPasswordStore& operator=(const ScopedPasswordStore&) = delete;

private:
    SecretStore* m_previous;
};
