// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

// Runs the practice console (a stand-in for a Battlefield 2 remote console) as
// a separate process on a free loopback port, and collects the events it
// prints. Being another process, it keeps answering while a test blocks in a
// client call. Waits run the event loop, so timers and sockets of the test keep
// working meanwhile.
class PracticeConsole : public QObject
{
    Q_OBJECT
public:
    explicit PracticeConsole(QObject* parent = nullptr);
    ~PracticeConsole() override; // stops the server

    // Starts the server with "--port 0", the password (--empty-password when it
    // is empty) and the extra arguments (fault switches), and waits for its
    // "listening" line. False on failure.
    bool start(const QStringList& extraArgs = {}, const QString& password = {});
    // Like start, but with no --password: the arguments as they are, in that environment.
    bool startWith(const QStringList& args, const QProcessEnvironment& environment);
    // Stops the server and starts it again with the same arguments on the same
    // port, as a game server restarted between ticks. Events are kept.
    bool restart();
    // Ends the server (SIGTERM, then kill); harmless when it is not running.
    void stop();

    bool isRunning() const;
    quint16 port() const;
    qint64 processId() const;

    // Freezes the server process as a hung game server is frozen (SIGSTOP): its
    // kernel still accepts connections and takes in what clients send. thaw()
    // lets it go on (SIGCONT); stop() thaws first. False where there are no signals.
    bool freeze();
    bool thaw();
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // Every event line after the "listening" line, in order: "connected",
    // "login ok", "login failed", "say <text>", "query <command>", "disconnected". Say texts are
    // given back as the game shows them, one byte one character (the server's
    // escapes for control bytes undone); with "--hex-says", as hex digits.
    QStringList events() const;
    // The texts of the "say" events.
    QStringList says() const;
    // The commands of the "query" events (every exec command but a say), in order.
    QStringList queries() const;
    // The bytes of the "say" texts: exactly as sent when the server was started
    // with "--hex-says", otherwise as far as the game shows them (243 bytes
    // between the quotes).
    QList<QByteArray> sayBytes() const;
    void clearEvents();

    // Wait until at least count say events (or occurrence times the event) have
    // been seen; false on time-out.
    bool waitForSays(int count, int timeoutMs = 5000);
    bool waitForEvent(const QString& event, int timeoutMs = 5000, int occurrence = 1);
    // Like waitForEvent, but without running the test's event loop (only the
    // server's output is read): for checking what a blocking client notices by itself.
    bool waitForEventBlocking(const QString& event, int timeoutMs = 5000, int occurrence = 1);

private:
    bool launch(const QStringList& arguments);
    void readOutput();

    QProcess m_process;
    QStringList m_arguments; // without --port
    quint16 m_port = 0;
    bool m_listening = false;
    QByteArray m_partialLine;
    QStringList m_events;
    bool m_frozen = false;
};

// Waits for the practice console to have seen count say lines, spinning the
// event loop rather than sleeping between looks, so hundreds of ticks stay quick.
bool spinUntilSays(const PracticeConsole& server, int count, int timeoutMs);
