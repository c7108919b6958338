// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BusRelay.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

// One client's connection and its partner to the real bus, with the bytes still owed to each side.
// The lambdas in accept() hold references to it, so it lives on the heap, where a growing m_links
// does not move it.
struct BusRelay::Link
{
    std::unique_ptr<QLocalSocket> client;
    std::unique_ptr<QLocalSocket> bus = std::make_unique<QLocalSocket>();
    QByteArray keptForBus;
    QByteArray keptForClient;
};

BusRelay::BusRelay() : m_server(new QLocalServer(this))
{
    // The server is a child of this object and moves along, so its signals and the slots here run
    // in the relay thread.
    moveToThread(&m_thread);
    m_thread.start();
}

BusRelay::~BusRelay()
{
    // Sockets and server end in the thread they work in.
    inRelayThread([this] {
        m_links.clear();
        delete m_server;
        m_server = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

// Returns only when the work is done, so the work may capture the caller's locals by reference and
// the caller can read its results afterwards.
void BusRelay::inRelayThread(const std::function<void()>& work)
{
    // A blocking queued call to the thread it is made from would wait for itself for ever.
    if (QThread::currentThread() == &m_thread)
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

bool BusRelay::start(const QString& directory, const QString& sessionBusAddress)
{
    // Takes the first address of a list and drops "unix:". "unix:path=/tmp/bus,guid=1" leaves
    // "path=/tmp/bus" and "guid=1", of which the second is ignored.
    for (const QString& part : sessionBusAddress.section(u';', 0, 0).mid(5).split(u',')) {
        if (part.startsWith(QStringLiteral("path="))) {
            m_busName = part.mid(5);
        } else if (part.startsWith(QStringLiteral("abstract="))) {
            m_busName = part.mid(9);
            m_busAbstract = true;
        }
    }
    if (m_busName.isEmpty())
        return false;
    bool listening = false;
    inRelayThread([&] {
        connect(m_server, &QLocalServer::newConnection, this, &BusRelay::accept);
        listening = m_server->listen(QDir(directory).filePath(QStringLiteral("relayed-bus")));
        m_address = QStringLiteral("unix:path=") + m_server->fullServerName();
    });
    return listening;
}

void BusRelay::accept()
{
    while (QLocalSocket* accepted = m_server->nextPendingConnection()) {
        auto link = std::make_unique<Link>();
        // The server is the parent of the sockets it hands out; without one, the Link alone owns
        // the socket.
        accepted->setParent(nullptr);
        link->client.reset(accepted);
        Link& l = *link;
        if (m_busAbstract)
            l.bus->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        connect(l.client.get(), &QLocalSocket::readyRead, this,
                [this, &l] { pass(*l.client, *l.bus, l.keptForBus); });
        connect(l.bus.get(), &QLocalSocket::readyRead, this,
                [this, &l] { pass(*l.bus, *l.client, l.keptForClient); });
        connect(l.bus.get(), &QLocalSocket::connected, this, [this, &l] { flush(l); });
        connect(l.client.get(), &QLocalSocket::disconnected, l.bus.get(),
                &QLocalSocket::disconnectFromServer);
        connect(l.bus.get(), &QLocalSocket::disconnected, l.client.get(),
                &QLocalSocket::disconnectFromServer);
        l.bus->connectToServer(m_busName);
        m_links.push_back(std::move(link));
        // Bytes that came before readyRead was connected raise no new signal, so they are fetched
        // here. If the bus is not connected yet they are kept, and its connected signal flushes
        // them.
        pass(*l.client, *l.bus, l.keptForBus);
    }
}

void BusRelay::pass(QLocalSocket& from, QLocalSocket& to, QByteArray& kept)
{
    // New bytes go behind the kept ones before anything is sent, so their order holds across a
    // hold.
    kept += from.readAll();
    if (m_held || to.state() != QLocalSocket::ConnectedState)
        return;
    to.write(kept);
    kept.clear();
}

void BusRelay::flush(Link& link)
{
    pass(*link.client, *link.bus, link.keptForBus);
    pass(*link.bus, *link.client, link.keptForClient);
}

void BusRelay::hold()
{
    inRelayThread([this] { m_held = true; });
}

void BusRelay::release()
{
    inRelayThread([this] {
        // Must come before the flush, since pass() sends nothing while the flag is set.
        m_held = false;
        for (auto& link : m_links)
            flush(*link);
    });
}
