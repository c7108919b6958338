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
// plain-text file: QtKeychain on Linux and macOS, the Credential Manager on
// Windows (answered at once). The waiting calls run a local event loop that
// ignores user input but runs timers, so calls may nest; none waits longer than
// the time limit. A job cut off by the limit cannot be cancelled (QtKeychain
// would call back into a deleted job): it finishes on its own, its answer dropped.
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
