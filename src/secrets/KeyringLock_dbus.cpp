// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/KeyringLock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaType>

namespace {

KeyringLockState lockStateOf(const QDBusPendingReply<QDBusVariant>& reply)
{
    if (!reply.isError()) {
        const QVariant locked = reply.value().variant();
        if (locked.typeId() != QMetaType::Bool)
            return KeyringLockState::Unknown;
        return locked.toBool() ? KeyringLockState::Locked : KeyringLockState::Unlocked;
    }
    // No Secret Service on the bus (a desktop whose store is another one), or
    // no default collection yet (gnome-keyring answers UnknownMethod for an
    // object that does not exist): nothing of QtKeychain's can be hidden there.
    switch (reply.error().type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
        return KeyringLockState::Unlocked;
    default:
        // Refused, not answered in time, or cut off: the keyring may well be
        // locked, and a stored password must not be taken for none.
        return KeyringLockState::Unknown;
    }
}

} // namespace

void askWhetherKeyringLocked(QObject* context, std::function<void(KeyringLockState)> done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    // Asynchronous: a bus that does not answer must hold up nothing.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(lockStateOf(*watcher));
                     });
}
