// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScriptedConsole.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

// Serves a scripted remote console on a loopback port from a thread of its own, so a test may
// block in a client call meanwhile. Each connection gets the greeting, has its first line accepted
// as the login, and then has every further line recorded and answered in segments sent one by one.
// The script runs on the worker's thread; the recorded commands are shared with the test's thread
// under m_mutex.
const QByteArray Greeting = "### Battlefield 2 ModManager Rcon v3.0.\n"
                            "### Digest seed: 0123456789abcdef\n\n";
const QByteArray SayPrefix = "exec game.sayall \"";
const QByteArray EchoPrefix = "exec echo ";

} // namespace

class ScriptedConsole::Worker : public QObject
{
public:
    explicit Worker(ScriptedConsole& owner) : m_owner(owner) {}

    quint16 listen()
    {
        // Created here rather than in the constructor, which runs before the move to the other
        // thread: the server and its sockets must belong to the thread that handles them.
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                serve(socket);
        });
        return m_server->serverPort();
    }

private:
    // What one connection still has to send, one segment after the other.
    struct Outbox
    {
        // The two lists grow and shrink together: the first pause belongs to the first segment.
        QList<QByteArray> segments;
        QList<std::chrono::milliseconds> pauses; // before each segment
        bool sending = false;
    };

    void serve(QTcpSocket* socket)
    {
        socket->write(Greeting);
        auto loggedIn = std::make_shared<bool>(false);
        auto buffer = std::make_shared<QByteArray>();
        auto outbox = std::make_shared<Outbox>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, loggedIn, buffer, outbox] {
            *buffer += socket->readAll();
            // A read may end anywhere in a line; the unfinished rest stays in the buffer until its
            // line end arrives.
            for (qsizetype end = buffer->indexOf('\n'); end >= 0; end = buffer->indexOf('\n')) {
                QByteArray line = buffer->left(end);
                buffer->remove(0, end + 1);
                if (!*loggedIn) {
                    *loggedIn = true;
                    socket->write("Authentication successful, rcon ready.\n");
                    continue;
                }
                if (line.startsWith('\x02'))
                    line.remove(0, 1);
                {
                    // The lock is released before the answer is made, so a script may call
                    // commands() without a deadlock.
                    const QMutexLocker lock(&m_owner.m_mutex);
                    m_owner.m_commands.append(line);
                }
                const Answer answer = answerTo(line);
                for (qsizetype i = 0; i < answer.segments.size(); ++i) {
                    outbox->segments.append(answer.segments.at(i));
                    // An answer of three segments with a pause of 50 ms is queued with pauses of
                    // 0, 50 and 50.
                    outbox->pauses.append(i == 0 ? std::chrono::milliseconds(0) : answer.pause);
                }
                sendNext(socket, outbox);
            }
        });
    }

    Answer answerTo(const QByteArray& command) const
    {
        if (command.startsWith(SayPrefix))
            return {{QByteArray("\x04")}};
        // "exec echo abc" is answered with "abc", a line end and the 0x04 byte.
        if (command.startsWith(EchoPrefix))
            return {{command.mid(EchoPrefix.size()) + "\n\x04"}};
        return m_owner.m_script(command);
    }

    void sendNext(QTcpSocket* socket, const std::shared_ptr<Outbox>& outbox)
    {
        // One timer at a time per connection: segments queued while one is pending are picked up
        // by the running chain, which keeps answers in order.
        if (outbox->sending || outbox->segments.isEmpty())
            return;
        const std::chrono::milliseconds pause = outbox->pauses.takeFirst();
        const QByteArray segment = outbox->segments.takeFirst();
        outbox->sending = true;
        const QPointer<QTcpSocket> alive(socket);
        // The socket may be deleted during the pause, hence the guarded pointer; the outbox lives
        // on through the shared pointer.
        QTimer::singleShot(pause, this, [this, alive, outbox, segment] {
            outbox->sending = false;
            if (!alive)
                return;
            alive->write(segment);
            alive->flush();
            sendNext(alive, outbox);
        });
    }

    ScriptedConsole& m_owner;
    QTcpServer* m_server = nullptr;
};

ScriptedConsole::ScriptedConsole(Script script) : m_script(std::move(script))
{
    // No parent, since an object with one cannot be moved to another thread; the finished signal
    // deletes it instead.
    m_worker = new Worker(*this);
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until the worker has stored the port, which needs the thread's event loop started
    // first.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

ScriptedConsole::~ScriptedConsole()
{
    m_thread.quit();
    // The worker uses this object's members, so its thread must have ended before they are
    // destroyed.
    m_thread.wait();
}

QList<QByteArray> ScriptedConsole::segmentsOf(const QByteArray& bytes, qsizetype size,
                                              const QList<qsizetype>& cutsAfter)
{
    QList<QByteArray> segments;
    QByteArray segment;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        segment += bytes.at(i);
        // A cut restarts the count: "abcdefg" with size 3 and a cut after index 0 gives "a",
        // "bcd", "efg".
        if (segment.size() == size || cutsAfter.contains(i))
            segments.append(std::exchange(segment, QByteArray()));
    }
    if (!segment.isEmpty())
        segments.append(segment);
    return segments;
}

QList<QByteArray> ScriptedConsole::commands() const
{
    const QMutexLocker lock(&m_mutex);
    return m_commands;
}

QList<QByteArray> ScriptedConsole::says() const
{
    QList<QByteArray> texts;
    for (const QByteArray& command : commands()) {
        // The prefix holds the opening quote, so only the closing one is taken off the end; a say
        // without it is left out here but remains in commands().
        if (command.startsWith(SayPrefix) && command.endsWith('"'))
            texts.append(command.mid(SayPrefix.size(), command.size() - SayPrefix.size() - 1));
    }
    return texts;
}
