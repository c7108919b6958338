// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "io/KeyringLock.h"

#ifdef VB_SECRET_SERVICE_LOCK_CHECK
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

// Reads the Locked property of the collection behind the "default" alias; the answer reaches done
// later, through the watcher's finished signal.
void askWhetherKeyringLocked(QObject* context, std::function<void(bool locked)> done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    // Asynchronous: a bus that does not answer must hold up nothing.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), context);
    // The context is both the watcher's parent and the connection's receiver, so destroying it
    // first drops the pending answer and done is not called.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done = std::move(done)] {
                         // Deferred because the watcher is still emitting this signal, and its
                         // reply is read just below.
                         watcher->deleteLater();
                         const QDBusPendingReply<QDBusVariant> reply = *watcher;
                         // An error reply, such as no service on the bus, counts as not locked.
                         done(!reply.isError() && reply.value().variant().toBool());
                     });
}

#else

#include <QMetaObject>

void askWhetherKeyringLocked(QObject* context, std::function<void(bool locked)> done)
{
    // Queued so that done runs only after this function has returned, as with the D-Bus variant,
    // even when called on the context's own thread.
    QMetaObject::invokeMethod(
        context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
}

#endif
