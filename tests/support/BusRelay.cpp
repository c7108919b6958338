#include "BusRelay.h"

#include <QDir>
#include <QLocalSocket>

struct BusRelay::Link
{
    std::unique_ptr<QLocalSocket> client;
    QLocalSocket bus;
    QByteArray keptForBus;
    QByteArray keptForClient;
};

BusRelay::BusRelay(QObject* parent) : QObject(parent)
{}

BusRelay::~BusRelay()
{
    // The sockets go before the server and the links they point into.
    for (auto& link : m_links) {
        link->client->disconnect(this);
        link->bus.disconnect(this);
    }
}

bool BusRelay::start(const QString& directory, const QString& sessionBusAddress)
{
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
    connect(&m_server, &QLocalServer::newConnection, this, &BusRelay::accept);
    return m_server.listen(QDir(directory).filePath(QStringLiteral("relayed-bus")));
}

QString BusRelay::address() const
{
    return QStringLiteral("unix:path=") + m_server.fullServerName();
}

void BusRelay::accept()
{
    while (QLocalSocket* accepted = m_server.nextPendingConnection()) {
        auto link = std::make_unique<Link>();
        link->client.reset(accepted);
        accepted->setParent(nullptr);
        Link& l = *link;
        if (m_busAbstract)
            l.bus.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        connect(l.client.get(), &QLocalSocket::readyRead, this,
                [this, &l] { pass(*l.client, l.bus, l.keptForBus); });
        connect(&l.bus, &QLocalSocket::readyRead, this,
                [this, &l] { pass(l.bus, *l.client, l.keptForClient); });
        connect(&l.bus, &QLocalSocket::connected, this, [this, &l] { flush(l); });
        connect(l.client.get(), &QLocalSocket::disconnected, &l.bus,
                &QLocalSocket::disconnectFromServer);
        connect(&l.bus, &QLocalSocket::disconnected, l.client.get(),
                &QLocalSocket::disconnectFromServer);
        l.bus.connectToServer(m_busName);
        m_links.push_back(std::move(link));
        pass(*l.client, l.bus, l.keptForBus);
    }
}

void BusRelay::pass(QLocalSocket& from, QLocalSocket& to, QByteArray& kept)
{
    kept += from.readAll();
    if (m_held || to.state() != QLocalSocket::ConnectedState)
        return;
    to.write(kept);
    kept.clear();
}

void BusRelay::flush(Link& link)
{
    pass(*link.client, link.bus, link.keptForBus);
    pass(link.bus, *link.client, link.keptForClient);
}

void BusRelay::hold()
{
    m_held = true;
}

void BusRelay::release()
{
    m_held = false;
    for (auto& link : m_links)
        flush(*link);
}
