// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/KeyringLock.h"

#include <QMetaObject>

// No Secret Service to ask: nothing can hide a stored password.
void askWhetherKeyringLocked(QObject* context, std::function<void(KeyringLockState)> done)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(KeyringLockState::Unlocked); },
        Qt::QueuedConnection);
}
