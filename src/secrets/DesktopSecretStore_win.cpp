// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's secret store on Windows: the Credential Manager, one generic
// credential "<service>/<key>" per entry (the entries the Linux build keeps in the
// keyring), the secret as UTF-16 text as Windows' own tools show it. It answers
// at once from the user's logon session, so no time limit can run out.

#include "secrets/DesktopSecretStore.h"

#include <QMetaObject>
#include <QObject>
#include <cstring>
#include <vector>
#include <windows.h>
// wincred.h needs windows.h first.
#include <wincred.h>

namespace {

std::wstring targetName(const QString& service, const QString& key)
{
    return QString(service + u'/' + key).toStdWString();
}

// A copy that wipes itself: the secret's bytes never outlive the call.
class WipedBytes
{
public:
    explicit WipedBytes(std::size_t size) : m_bytes(size) {}
    ~WipedBytes() { SecureZeroMemory(m_bytes.data(), m_bytes.size()); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;

    unsigned char* data() { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

// The credential CredReadW hands out, freed (and its secret wiped) on scope exit.
class ReadCredential
{
public:
    ReadCredential() = default;
    ~ReadCredential()
    {
        if (!m_credential)
            return;
        if (m_credential->CredentialBlob)
            SecureZeroMemory(m_credential->CredentialBlob, m_credential->CredentialBlobSize);
        CredFree(m_credential);
    }
    ReadCredential(const ReadCredential&) = delete;
    ReadCredential& operator=(const ReadCredential&) = delete;

    PCREDENTIALW* out() { return &m_credential; }
    const CREDENTIALW* get() const { return m_credential; }

private:
    PCREDENTIALW m_credential = nullptr;
};

SecretStore::ReadResult readCredential(const std::wstring& target)
{
    ReadCredential credential;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, credential.out())) {
        // Anything but "no such entry" (no logon session, no profile loaded,
        // access denied) means the store could not be asked: a stored password
        // must not be taken for none.
        if (GetLastError() == ERROR_NOT_FOUND)
            return {SecretStore::Status::NotFound, {}};
        return {SecretStore::Status::Unreachable, {}};
    }
    const CREDENTIALW* found = credential.get();
    const auto units = found->CredentialBlobSize / sizeof(char16_t);
    QString secret(qsizetype(units), Qt::Uninitialized);
    if (units > 0)
        std::memcpy(secret.data(), found->CredentialBlob, units * sizeof(char16_t));
    return {SecretStore::Status::Found, secret};
}

} // namespace

bool secretStoreReachable()
{
    return true;
}

DesktopSecretStore::DesktopSecretStore(QString service, std::chrono::milliseconds timeLimit)
    : m_service(std::move(service)), m_timeLimit(timeLimit)
{}

void DesktopSecretStore::startRead(const QString& key, QObject* context, ReadCallback done)
{
    const ReadResult result = readCredential(targetName(m_service, key));
    // The answer arrives from the event loop, as from a store that takes its
    // time, and is dropped with the context.
    QMetaObject::invokeMethod(
        context, [result, done = std::move(done)] { done(result); }, Qt::QueuedConnection);
}

SecretStore::ReadResult DesktopSecretStore::read(const QString& key)
{
    m_lastCallTimedOut = false;
    return readCredential(targetName(m_service, key));
}

bool DesktopSecretStore::write(const QString& key, const QString& secret)
{
    m_lastCallTimedOut = false;
    std::wstring target = targetName(m_service, key);
    std::wstring user = key.toStdWString();
    WipedBytes blob(std::size_t(secret.size()) * sizeof(char16_t));
    if (blob.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE)
        return false;
    if (blob.size() > 0)
        std::memcpy(blob.data(), secret.constData(), blob.size());

    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = DWORD(blob.size());
    credential.CredentialBlob = blob.size() > 0 ? blob.data() : nullptr;
    // Kept on this computer for this user; not carried to other machines with
    // a roaming profile.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteW(&credential, 0) != FALSE;
}

bool DesktopSecretStore::remove(const QString& key)
{
    m_lastCallTimedOut = false;
    if (CredDeleteW(targetName(m_service, key).c_str(), CRED_TYPE_GENERIC, 0))
        return true;
    return GetLastError() == ERROR_NOT_FOUND;
}
