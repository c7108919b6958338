// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/RconConnection.h"

#include "Tmd5.h"
#include "console/DeadlineRead.h"
#include "console/ProgramStop.h"
#include "console/RconWire.h"
#include "net/TcpClient.h"
#include "text/HostPort.h"
#include "text/VbError.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Like a greeting (RconWire::MaxGreetingBytes), the one-line answer to the
// login is short; a peer that sends more without ending it is not a console.
constexpr qsizetype MaxLoginReplyBytes = 4096;

qsizetype textBytes(QByteArrayView bytes)
{
    return std::count_if(bytes.begin(), bytes.end(), [](char byte) {
        return byte != ' ' && byte != '\t' && byte != '\r' && byte != '\n';
    });
}

} // namespace

struct RconConnection::Private
{
    explicit Private(RconConnection* owner) : client(stopCheck(), owner) {}

    std::function<void()> waitCheck; // before the client, whose stop check calls it
    TcpClient client;                // a child of the connection, as its socket is of it
    ConsoleTimeouts timeouts;
    QByteArray seed;
    QString digest;
    // The query whose answer came last; empty after a login or a say, whose
    // answers carry nothing a tail could have cut.
    QByteArray lastQuery;
    qint64 strayText = 0; // bytes beyond an answer's end marker, not yet taken

    StopCheck stopCheck()
    {
        StopCheck stop = programStopCheck();
        stop.throwIfStopping = [this, program = stop.throwIfStopping] {
            program();
            if (waitCheck)
                waitCheck();
        };
        return stop;
    }

    QString endpoint() const { return hostPortText(client.host(), QString::number(client.port())); }
    RconWire::GreetingReader readGreeting();
    QString refusedLoginReason() const;
    bool loginReplyComplete(const QByteArray& received) const;
    void awaitLoginReply(QByteArray received);
    void awaitConfirmation(bool afterQuery);
    std::optional<QByteArray> queryAnswerIn(const QByteArray& received, const QByteArray& command);
    QByteArray awaitQueryAnswer(const QByteArray& command, std::chrono::milliseconds limit);
};

// Reads until the seed line is complete, whatever the chunking.
RconWire::GreetingReader RconConnection::Private::readGreeting()
{
    RconWire::GreetingReader greeting;
    const DeadlineReadEnds ends{
        [this] {
            throw TcpTimeoutError(QStringLiteral("%1 did not send its login seed within %2 ms.")
                                      .arg(endpoint())
                                      .arg(timeouts.greeting.count()));
        },
        [this] {
            throw TcpClosedError(
                QStringLiteral("%1 closed the connection before sending its login seed.")
                    .arg(endpoint()));
        }};
    readBeforeDeadline(client, timeouts.greeting, ends, [&](const QByteArray& chunk) {
        switch (greeting.add(chunk)) {
        case RconWire::GreetingReader::Progress::Complete:
            return true;
        case RconWire::GreetingReader::Progress::TooLong:
            throw VbError(QStringLiteral("%1 did not send a login seed; is it a Battlefield 2 "
                                         "remote console?")
                              .arg(endpoint()));
        case RconWire::GreetingReader::Progress::NeedMore:
            break;
        }
        return false;
    });
    return greeting;
}

// A seed out of the ordinary is named, since then the password may not be
// what is wrong.
QString RconConnection::Private::refusedLoginReason() const
{
    const QString hex = QString::fromLatin1(seed.toHex(' '));
    switch (RconWire::seedBytes(seed)) {
    case RconWire::SeedBytes::Nul:
        return QStringLiteral("%1 refused the login after a login seed with a NUL byte (%2): the "
                              "digest ends at that byte, so neither the rest of the seed nor the "
                              "password was in it; the server's greeting, not the password, is "
                              "likely at fault.")
            .arg(endpoint(), hex);
    case RconWire::SeedBytes::BeyondAscii:
        return QStringLiteral("%1 refused the login after a login seed with bytes outside ASCII "
                              "(%2), digested as they came; check the console password, and "
                              "whether the server digests such a seed otherwise.")
            .arg(endpoint(), hex);
    case RconWire::SeedBytes::Ascii:
        break;
    }
    return QStringLiteral("%1 refused the login; check the console password.").arg(endpoint());
}

// True once the reply accepts the login; throws when it refuses it or is no
// console's answer.
bool RconConnection::Private::loginReplyComplete(const QByteArray& received) const
{
    switch (RconWire::classifyLoginReply(received)) {
    case RconWire::LoginReply::Accepted:
        return true;
    case RconWire::LoginReply::Refused:
        throw LoginRefusedError(refusedLoginReason());
    case RconWire::LoginReply::Unexpected:
        throw VbError(QStringLiteral("%1 gave an unexpected answer to the login.").arg(endpoint()));
    case RconWire::LoginReply::Pending:
        break;
    }
    if (received.size() > MaxLoginReplyBytes)
        throw VbError(QStringLiteral("%1 gave an unexpected answer to the login.").arg(endpoint()));
    return false;
}

// The reply may have come with the greeting already.
void RconConnection::Private::awaitLoginReply(QByteArray received)
{
    if (loginReplyComplete(received))
        return;
    const DeadlineReadEnds ends{
        [this] {
            throw TcpTimeoutError(QStringLiteral("%1 did not answer the login within %2 ms.")
                                      .arg(endpoint())
                                      .arg(timeouts.login.count()));
        },
        [this] {
            throw TcpClosedError(
                QStringLiteral("%1 closed the connection instead of answering the login.")
                    .arg(endpoint()));
        }};
    readBeforeDeadline(client, timeouts.login, ends, [&](const QByteArray& chunk) {
        received += chunk;
        return loginReplyComplete(received);
    });
}

// Reads the answer to the say just sent, up to its 0x04. Right after a query,
// a text answer may be that query's tail (its answer held a 0x04 of its own,
// from a player's name): the say's own empty answer still follows it then, and
// only that confirms the say. The tail is counted as stray bytes.
void RconConnection::Private::awaitConfirmation(bool afterQuery)
{
    QByteArray received;
    QByteArray lastText; // a text answer that no empty one followed: a refusal after all
    const DeadlineReadEnds ends{
        [&] {
            client.close();
            if (!lastText.isEmpty())
                throw RconLineRefused(QStringLiteral("%1 answered the line with \"%2\".")
                                          .arg(endpoint(), RconWire::answerForLog(lastText)));
            throw RconLineUnconfirmed(QStringLiteral("%1 did not confirm the line within %2 ms.")
                                          .arg(endpoint())
                                          .arg(timeouts.answer.count()));
        },
        [this] {
            throw TcpClosedError(
                QStringLiteral("%1 closed the connection instead of confirming the line.")
                    .arg(endpoint()));
        }};
    const qsizetype most = afterQuery ? RconWire::MaxQueryAnswerBytes : RconWire::MaxAnswerBytes;
    readBeforeDeadline(client, timeouts.answer, ends, [&](const QByteArray& chunk) {
        received += chunk;
        for (;;) {
            const qsizetype end = received.indexOf(RconWire::AnswerEnd);
            if (end < 0) {
                if (received.size() <= most)
                    return false;
                break; // too long for any answer: refused below
            }
            const QByteArrayView text = QByteArrayView(received).first(end).trimmed();
            if (text.isEmpty()) {
                strayText += textBytes(QByteArrayView(received).sliced(end + 1));
                return true;
            }
            if (!afterQuery)
                break;
            strayText += textBytes(text);
            lastText = text.toByteArray();
            received.remove(0, end + 1);
        }
        const RconWire::CommandAnswer answer = RconWire::readAnswer(received);
        client.close();
        throw RconLineRefused(QStringLiteral("%1 answered the line with \"%2\".")
                                  .arg(endpoint(), RconWire::answerForLog(answer.text)));
    });
}

// The answer to a query once its 0x04 is in the bytes; throws when they are
// more than any answer can be.
std::optional<QByteArray> RconConnection::Private::queryAnswerIn(const QByteArray& received,
                                                                 const QByteArray& command)
{
    const qsizetype end = received.indexOf(RconWire::AnswerEnd);
    if (end >= 0)
        return received.left(end);
    if (received.size() > RconWire::MaxQueryAnswerBytes) {
        client.close();
        throw RconQueryMisanswered(QStringLiteral("%1 answered %2 with more than %3 bytes.")
                                       .arg(endpoint(), QString::fromLatin1(command))
                                       .arg(RconWire::MaxQueryAnswerBytes));
    }
    return std::nullopt;
}

// Reads the answer to the query just sent, up to its 0x04. Bytes after the
// 0x04 in what has come mean the 0x04 was inside the answer.
QByteArray RconConnection::Private::awaitQueryAnswer(const QByteArray& command,
                                                     std::chrono::milliseconds limit)
{
    QByteArray received;
    std::optional<QByteArray> answer;
    const DeadlineReadEnds ends{
        [&] {
            client.close();
            throw RconQueryUnanswered(QStringLiteral("%1 did not answer %2 within %3 ms.")
                                          .arg(endpoint(), QString::fromLatin1(command))
                                          .arg(limit.count()));
        },
        [&] {
            throw VbError(QStringLiteral("%1 closed the connection instead of answering %2.")
                              .arg(endpoint(), QString::fromLatin1(command)));
        }};
    readBeforeDeadline(client, limit, ends, [&](const QByteArray& chunk) {
        received += chunk;
        answer = queryAnswerIn(received, command);
        return answer.has_value();
    });
    const qsizetype tail = textBytes(QByteArrayView(received).sliced(answer->size() + 1));
    if (tail > 0) {
        client.close();
        throw RconQueryMisanswered(
            QStringLiteral("%1 answered %2 with %3 more bytes after its end marker (0x04): the "
                           "answer holds that byte, so it cannot be read")
                .arg(endpoint(), QString::fromLatin1(command))
                .arg(tail));
    }
    return *answer;
}

RconConnection::RconConnection(QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(this))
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

void RconConnection::openAndLogIn(const QString& password, TMD5& md5)
{
    d->seed.clear();
    d->digest.clear();
    try {
        d->client.connectToServer(d->timeouts.connect);
        const RconWire::GreetingReader greeting = d->readGreeting();
        const RconWire::SeedLine& seedLine = greeting.seedLine();

        d->seed = RconWire::seedFromLine(seedLine.line);
        {
            // The password's bytes are wiped as soon as they are digested.
            const SecretText input = RconWire::digestInput(d->seed, password);
            md5.MDString(input.bytes());
        }
        d->digest = md5.OutputString.toLower();

        d->client.writeAll(RconWire::loginLine(d->digest), d->timeouts.write);
        d->awaitLoginReply(greeting.received().mid(seedLine.end));

        // Between commands nothing the server sends is of use; dropping it as it
        // comes keeps memory flat on a connection that lasts weeks. Whether the
        // server kept the connection after the login, the first confirmed say tells.
        d->client.setDiscardReplies(true);
        d->lastQuery.clear();
        d->strayText = 0;
        d->client.takeDroppedTextBytes();
    } catch (...) {
        d->client.close();
        throw;
    }
}

void RconConnection::say(const QString& text)
{
    say(RconWire::sayText(text));
}

void RconConnection::say(const RconWire::SayText& text)
{
    // Notice a close that has already arrived, so a line is not "sent" into a
    // connection the server has dropped.
    // (Anything else that came since the last command is dropped with it, so it
    // cannot be taken for this line's answer.)
    d->client.takeInPending();
    if (!d->client.connected())
        throw TcpClosedError(QStringLiteral("The connection to %1 is closed.").arg(d->endpoint()));
    d->client.setDiscardReplies(false);
    d->client.writeAll(RconWire::nonInteractive(RconWire::sayLine(text)), d->timeouts.write);
    d->awaitConfirmation(!std::exchange(d->lastQuery, QByteArray()).isEmpty());
    // Bytes after the 0x04 belong to no command of ours.
    d->client.setDiscardReplies(true);
}

QByteArray RconConnection::query(const QByteArray& command)
{
    return query(command, d->timeouts.answer);
}

QByteArray RconConnection::query(const QByteArray& command, std::chrono::milliseconds limit)
{
    // As for a say: notice a close that has come, and drop what came unasked.
    d->client.takeInPending();
    if (!d->client.connected())
        throw VbError(QStringLiteral("The connection to %1 is closed.").arg(d->endpoint()));
    d->client.setDiscardReplies(false);
    d->client.writeAll(RconWire::nonInteractive(RconWire::execLine(command)), d->timeouts.write);
    d->lastQuery.clear();
    QByteArray answer = d->awaitQueryAnswer(command, limit);
    d->client.setDiscardReplies(true);
    d->lastQuery = command;
    return answer;
}

StrayBytes RconConnection::takeStrayBytes(bool takeIn)
{
    if (takeIn && d->client.connected() && d->client.discardsReplies())
        d->client.takeInPending();
    const qint64 count = std::exchange(d->strayText, 0) + d->client.takeDroppedTextBytes();
    return {count, count > 0 ? d->lastQuery : QByteArray()};
}

void RconConnection::setWaitCheck(std::function<void()> check)
{
    d->waitCheck = std::move(check);
}

void RconConnection::Disconnect()
{
    d->client.close();
}
