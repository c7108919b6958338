// Placeholder until the console client lands.
#include "console/RconConnection.h"

#include "platform/VbError.h"

struct RconConnection::Private
{
    QString host;
    quint16 port = 0;
    ConsoleTimeouts timeouts;
};

RconConnection::RconConnection(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}
RconConnection::~RconConnection() = default;
void RconConnection::setEndpoint(const QString& host, quint16 port)
{
    d->host = host;
    d->port = port;
}
QString RconConnection::host() const { return d->host; }
quint16 RconConnection::port() const { return d->port; }
void RconConnection::setTimeouts(const ConsoleTimeouts& timeouts) { d->timeouts = timeouts; }
const ConsoleTimeouts& RconConnection::timeouts() const { return d->timeouts; }
bool RconConnection::Connected() const { return false; }
void RconConnection::OpenAndLogin(const QString&, TMD5&) { throw VbError(QStringLiteral("not yet")); }
void RconConnection::Say(const QString&) { throw VbError(QStringLiteral("not yet")); }
void RconConnection::Disconnect() {}
QString RconConnection::Seed() const { return {}; }
QString RconConnection::Digest() const { return {}; }
