// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>

class QObject;

// Whether there is a secret store to ask. On Linux it lives on the session bus:
// without one there is no store, and QtKeychain would only try to start a bus
// of its own. Windows' Credential Manager is always there for the logged-in user.
inline bool secretStoreReachable()
{
#ifdef Q_OS_WIN
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#endif
}

// Where secrets are kept between runs, one entry per key, behind a small
// interface so tests can put a store in place that is empty, full or out of reach.
class SecretStore
{
public:
    enum class Status
    {
        Found,      // the store holds a secret; it may be the empty text
        NotFound,   // the store answered and holds no secret under this entry
        Unreachable // no store answered in time, or it refused (e.g. a locked keyring)
    };

    struct ReadResult
    {
        Status status = Status::Unreachable;
        QString secret;
    };

    using ReadCallback = std::function<void(const ReadResult&)>;

    virtual ~SecretStore() = default;

    // Asks for the entry and returns at once. The answer reaches `done` once,
    // from the event loop (or before this returns, when the store fails at once),
    // and never after `context` is destroyed. There is no time limit: a keyring
    // that asks the user to unlock it gets as long as the user needs.
    virtual void startRead(const QString& key, QObject* context, ReadCallback done) = 0;
    // Waits for the answer, at most the store's time limit.
    virtual ReadResult read(const QString& key) = 0;
    // True when the store now holds the secret.
    virtual bool write(const QString& key, const QString& secret) = 0;
    // True when the store holds no entry under the key afterwards.
    virtual bool remove(const QString& key) = 0;
};

// The desktop's own secret store through QtKeychain (the Secret Service or
// KWallet on Linux, the Keychain on macOS), entries named by service and key.
// Never falls back to a plain-text file. The Windows build asks the Credential
// Manager directly instead (SecretStoreWindows.cpp: one generic credential
// "<service>/<key>" per entry, answered at once, so no time limit applies there).
//
// QtKeychain works asynchronously; read, write and remove wait for their job in
// a local event loop that ignores user input (so a second click cannot start a
// second save inside the first) but still runs timers. Calls may therefore
// nest, e.g. from a timer that fires during the wait; each call keeps its own state.
//
// No waiting call waits longer than the time limit. With no store reachable
// QtKeychain fails within a fraction of a second; the limit is for a store that
// does not answer. A job cut off by the limit cannot be cancelled (QtKeychain
// would call back into a deleted job); it is left to finish and delete itself,
// and its late answer is ignored.
class KeychainSecretStore final : public SecretStore
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{10000};

    explicit KeychainSecretStore(QString service,
                                 std::chrono::milliseconds timeLimit = DefaultTimeLimit);

    void startRead(const QString& key, QObject* context, ReadCallback done) override;
    ReadResult read(const QString& key) override;
    bool write(const QString& key, const QString& secret) override;
    bool remove(const QString& key) override;

    const QString& service() const { return m_service; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }

    // Whether the last waiting call gave up because the time limit ran out.
    bool lastCallTimedOut() const { return m_lastCallTimedOut; }

private:
    QString m_service;
    std::chrono::milliseconds m_timeLimit;
    bool m_lastCallTimedOut = false;
};
