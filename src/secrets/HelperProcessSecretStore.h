// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/DesktopSecretStore.h"
#include "secrets/SecretHelperExchange.h"

#include <QStringList>

// A secret store that asks the desktop's store through a short-lived helper
// process (secrets/SecretHelperExchange.h), one process per call, as git asks
// its credential helpers. The window program uses it on Linux so that the
// keyring's libraries never load into the window's process.
//
// Every failure of the helper itself (it cannot start, it crashes, it answers
// something that is not an answer, it exits with an error, it runs out of
// time) is answered as a store that cannot be reached: Unreachable for a read,
// false for a write or removal, so the user is told what a store out of reach
// gets told.
//
// startRead has no time limit, as the desktop store's has none: a keyring that
// asks the user to unlock it gets as long as the user needs. A helper still
// running when its context goes is killed. read, write and remove wait in a
// local event loop that ignores user input, at most the time limit, and kill a
// helper that has not answered by then.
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
