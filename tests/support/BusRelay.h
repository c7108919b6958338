// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

// A session bus that can be made slow: a socket that passes every byte on to
// the real session bus, except while it is held, when it keeps them (both ways)
// until it is released. A client that connects to it talks to the real bus and
// the real keyring, which only answer late: a slow or stalled bus, or a keyring
// whose unlock prompt is open. The relay runs in a thread of its own, so it
// keeps passing bytes while the test's thread blocks in a call.
class BusRelay final : public QObject
{
    Q_OBJECT
public:
    BusRelay();
    ~BusRelay() override;

    // Listens on a socket in the directory and relays to the bus of the session
    // address ("unix:path=..." or "unix:abstract=..."). False on failure.
    bool start(const QString& directory, const QString& sessionBusAddress);
    // The address to give a client as DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }

    void hold();
    void release();

private:
    struct Link;
    void inRelayThread(const std::function<void()>& work);
    void accept();
    void pass(QLocalSocket& from, QLocalSocket& to, QByteArray& kept);
    void flush(Link& link);

    QThread m_thread;
    QLocalServer* m_server;
    QString m_address;
    QString m_busName;
    bool m_busAbstract = false;
    bool m_held = false;
    std::vector<std::unique_ptr<Link>> m_links;
};
