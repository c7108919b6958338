// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/SecretStore.h"

#include <QString>
#include <chrono>

// Whether there is a secret store to ask. On Linux it lives on the session bus:
// without one there is no store, and QtKeychain would only try to start a bus
// of its own. Windows' Credential Manager is always there for the logged-in user.
bool secretStoreReachable();

// The desktop's own secret store, entries named by service and key; never a
// plain-text file. On Linux and other unixes through QtKeychain (the Secret
// Service or KWallet, the Keychain on macOS: DesktopSecretStore_unix.cpp); on
// Windows the Credential Manager directly (DesktopSecretStore_win.cpp: one
// generic credential "<service>/<key>" per entry, answered at once, so no time
// limit applies there).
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
class DesktopSecretStore final : public SecretStore
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{10000};

    explicit DesktopSecretStore(QString service,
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
