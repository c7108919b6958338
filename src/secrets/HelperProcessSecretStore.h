// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/DesktopSecretStore.h"
#include "secrets/SecretHelperExchange.h"

#include <QStringList>

// A secret store that asks the desktop's store through a short-lived helper
// process (secrets/SecretHelperExchange.h), one per call, so that the keyring's
// libraries never load into the window's process (Linux). Any failure of the
// helper answers as a store out of reach. startRead has no time limit (a keyring
// may wait for the user to unlock it) and kills its helper when the context
// goes; read, write and remove wait at most the time limit, ignoring user input.
class HelperProcessSecretStore final : public SecretStore
{
public:
    // program started with leadingArguments and then the operation's switch.
    explicit HelperProcessSecretStore(
        QString program, QStringList leadingArguments = {},
        std::chrono::milliseconds timeLimit = DesktopSecretStore::DefaultTimeLimit);

    void startRead(const QString& key, QObject* context, ReadCallback done) override;
    ReadResult read(const QString& key) override;
    bool write(const QString& key, const QString& secret) override;
    bool remove(const QString& key) override;

private:
    QStringList argumentsFor(SecretHelper::Operation operation) const;

    QString m_program;
    QStringList m_leadingArguments;
    std::chrono::milliseconds m_timeLimit;
};
