// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QObject;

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
