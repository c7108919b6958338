// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/SecretStore.h"

#include <QMetaObject>
#include <QObject>

// A secret store in memory that answers alike for every entry: empty, holding a
// secret, or out of reach. The entries asked for are recorded.
class FakeSecretStore final : public SecretStore
{
public:
    bool reachable = true;
    bool holdsSecret = false;
    QString secret;
    int writes = 0;
    QStringList keysAsked;

    void startRead(const QString& key, QObject* context, ReadCallback done) override
    {
        const ReadResult answer = read(key);
        // As the desktop's store does: the answer comes from the event loop.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), answer] { done(answer); }, Qt::QueuedConnection);
    }

    ReadResult read(const QString& key) override
    {
        keysAsked << key;
        if (!reachable)
            return {Status::Unreachable, {}};
        if (!holdsSecret)
            return {Status::NotFound, {}};
        return {Status::Found, secret};
    }

    bool write(const QString& key, const QString& newSecret) override
    {
        keysAsked << key;
        ++writes;
        if (!reachable)
            return false;
        holdsSecret = true;
        secret = newSecret;
        return true;
    }

    bool remove(const QString& key) override
    {
        keysAsked << key;
        if (!reachable)
            return false;
        holdsSecret = false;
        secret.clear();
        return true;
    }
};
