#pragma once

#include "io/SecretStore.h"

// A secret store in memory: empty, holding a secret, or out of reach.
class FakeSecretStore final : public SecretStore
{
public:
    bool reachable = true;
    bool holdsSecret = false;
    QString secret;
    int writes = 0;

    ReadResult read() override
    {
        if (!reachable)
            return {Status::Unreachable, {}};
        if (!holdsSecret)
            return {Status::NotFound, {}};
        return {Status::Found, secret};
    }

    bool write(const QString& newSecret) override
    {
        ++writes;
        if (!reachable)
            return false;
        holdsSecret = true;
        secret = newSecret;
        return true;
    }
};
