#include "console/RconConnection.h"

#include "Tmd5.h"
#include "console/RconWire.h"
#include "io/TcpClient.h"
#include "text/VbError.h"

#include <QDeadlineTimer>

namespace {

// Like a greeting (RconWire::MaxGreetingBytes), the one-line answer to the
// login is short; a peer that sends more without ending it is not a console.
constexpr qsizetype MaxLoginReplyBytes = 4096;

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

struct RconConnection::Private
{
    TcpClient client;
    ConsoleTimeouts timeouts;
    QString seed;
    QString digest;

    QString endpoint() const
    {
        return QStringLiteral("%1:%2").arg(client.host()).arg(client.port());
    }
    RconWire::GreetingReader readGreeting();
    void awaitLoginReply(QByteArray received);
    void checkOpenAfterLogin();
};

// Reads until the seed line is complete, whatever the chunking.
RconWire::GreetingReader RconConnection::Private::readGreeting()
{
    const QDeadlineTimer deadline(timeouts.greeting);
    RconWire::GreetingReader greeting;
    for (;;) {
        QByteArray chunk;
        try {
            chunk = client.readChunk(remaining(deadline));
        } catch (const TcpTimeoutError&) {
            throw VbError(QStringLiteral("%1 did not send its login seed within %2 ms.")
                              .arg(endpoint())
                              .arg(timeouts.greeting.count()));
        }
        if (chunk.isEmpty())
            throw VbError(QStringLiteral("%1 closed the connection before sending its login seed.")
                              .arg(endpoint()));
        switch (greeting.add(chunk)) {
        case RconWire::GreetingReader::Progress::Complete:
            return greeting;
        case RconWire::GreetingReader::Progress::TooLong:
            throw VbError(QStringLiteral("%1 did not send a login seed; is it a Battlefield 2 "
                                         "remote console?")
                              .arg(endpoint()));
        case RconWire::GreetingReader::Progress::NeedMore:
            break;
        }
    }
}

void RconConnection::Private::awaitLoginReply(QByteArray received)
{
    const QDeadlineTimer deadline(timeouts.login);
    for (;;) {
        switch (RconWire::classifyLoginReply(received)) {
        case RconWire::LoginReply::Accepted:
            return;
        case RconWire::LoginReply::Refused:
            throw LoginRefusedError(
                QStringLiteral("%1 refused the login; check the console password.")
                    .arg(endpoint()));
        case RconWire::LoginReply::Unexpected:
            throw VbError(
                QStringLiteral("%1 gave an unexpected answer to the login.").arg(endpoint()));
        case RconWire::LoginReply::Pending:
            break;
        }
        if (received.size() > MaxLoginReplyBytes)
            throw VbError(
                QStringLiteral("%1 gave an unexpected answer to the login.").arg(endpoint()));
        QByteArray chunk;
        try {
            chunk = client.readChunk(remaining(deadline));
        } catch (const TcpTimeoutError&) {
            throw VbError(QStringLiteral("%1 did not answer the login within %2 ms.")
                              .arg(endpoint())
                              .arg(timeouts.login.count()));
        }
        if (chunk.isEmpty())
            throw VbError(QStringLiteral("%1 closed the connection instead of answering the login.")
                              .arg(endpoint()));
        received += chunk;
    }
}

// A server that accepts the login and then closes the connection at once would
// take our lines and throw them away, and so would every new connection to it:
// each tick would log in again and "send" into the void without a word. Its
// close follows the login answer directly, so a short look after the login
// tells. Whatever else arrives meanwhile is of no use and dropped.
void RconConnection::Private::checkOpenAfterLogin()
{
    const QDeadlineTimer deadline(timeouts.afterLogin);
    while (!deadline.hasExpired()) {
        try {
            if (client.readChunk(remaining(deadline)).isEmpty())
                throw VbError(QStringLiteral("%1 closed the connection right after the login.")
                                  .arg(endpoint()));
        } catch (const TcpTimeoutError&) {
            return; // still open: the good case
        }
    }
}

RconConnection::RconConnection(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{}

RconConnection::~RconConnection() = default;

void RconConnection::setEndpoint(const QString& host, quint16 port)
{
    d->client.setEndpoint(host, port);
}

QString RconConnection::host() const
{
    return d->client.host();
}

quint16 RconConnection::port() const
{
    return d->client.port();
}

void RconConnection::setTimeouts(const ConsoleTimeouts& timeouts)
{
    d->timeouts = timeouts;
}

const ConsoleTimeouts& RconConnection::timeouts() const
{
    return d->timeouts;
}

bool RconConnection::Connected() const
{
    return d->client.connected();
}

void RconConnection::OpenAndLogin(const QString& password, TMD5& md5)
{
    d->seed.clear();
    d->digest.clear();
    try {
        d->client.connectToServer(d->timeouts.connect);
        const RconWire::GreetingReader greeting = d->readGreeting();
        const RconWire::SeedLine& seedLine = greeting.seedLine();

        d->seed = QString::fromLocal8Bit(RconWire::seedFromLine(seedLine.line));
        md5.SetInputString(d->seed + password);
        md5.HashString();
        d->digest = md5.OutputString.toLower();

        d->client.writeAll(RconWire::loginLine(d->digest), d->timeouts.write);
        d->awaitLoginReply(greeting.received().mid(seedLine.end));
        d->checkOpenAfterLogin();

        // From here on, the server's answers to our commands are of no use to us;
        // dropping them as they come keeps memory flat on a connection that lasts weeks.
        d->client.setDiscardReplies(true);
    } catch (...) {
        d->client.close();
        throw;
    }
}

void RconConnection::Say(const QString& text)
{
    // Notice a close that has already arrived, so a line is not "sent" into a
    // connection the server has dropped.
    d->client.takeInPending();
    if (!d->client.connected())
        throw VbError(QStringLiteral("The connection to %1 is closed.").arg(d->endpoint()));
    d->client.writeAll(RconWire::sayLine(text), d->timeouts.write);
}

void RconConnection::Disconnect()
{
    d->client.close();
}

QString RconConnection::Seed() const
{
    return d->seed;
}

QString RconConnection::Digest() const
{
    return d->digest;
}

qint64 RconConnection::pendingReplyBytes() const
{
    return d->client.bufferedBytes();
}
