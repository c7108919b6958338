// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "console/RconWire.h"
#include "text/VbError.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class TMD5;

// The console answered the login with a refusal: the password is wrong, and
// trying again with the same one cannot help.
class LoginRefusedError : public VbError
{
public:
    using VbError::VbError;
};

// The server answered a command with text instead of running it ("unknown
// command", "error: not authenticated"). The connection worked; sending the
// same line again would only draw the same answer.
class RconLineRefused : public VbError
{
public:
    using VbError::VbError;
};

// The server did not confirm a command in time. Either the connection died on
// the way (a router dropped it) or the server has stopped answering.
class RconLineUnconfirmed : public VbError
{
public:
    using VbError::VbError;
};

// The server did not answer a query in time, or answered with more than a
// query's answer can be. The connection is closed (whatever comes late would be
// taken for the next command's answer); the server may well be there.
class RconQueryUnanswered : public VbError
{
public:
    using VbError::VbError;
};

// The server answered a query, but not with an answer: more than any answer
// can be, or an answer that went on after its end marker. Asking the same
// server again would only draw the same; the connection is closed, since what
// follows cannot be told from the next command's answer.
class RconQueryMisanswered : public RconQueryUnanswered
{
public:
    using RconQueryUnanswered::RconQueryUnanswered;
};

// The run was stopped while a wait of the connection went on (the wait check
// saw it). Not a failure: no VbError, so nothing retries or reports it.
class RunStopped : public std::exception
{
public:
    const char* what() const noexcept override { return "run stopped"; }
};

// Bytes the server sent since the last answer ended, which no command asked
// for: the tail of that answer (an end marker inside it, or bytes after it).
struct StrayBytes
{
    qint64 count = 0;      // bytes beyond blanks and line ends
    QByteArray afterQuery; // the query whose answer they followed; empty after a say or a login
};

// Time limits of the blocking console operations. A server that accepts and
// never greets, never answers the login, or stops reading must end in a failure
// rather than freeze the window.
struct ConsoleTimeouts
{
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds greeting{10000}; // the whole greeting, however it is chunked
    std::chrono::milliseconds login{10000};    // the reply to the login line
    std::chrono::milliseconds write{10000};    // one command line leaving our buffer
    std::chrono::milliseconds answer{10000};   // the server's confirmation of a command
    // Each step of the one new login after a line went unconfirmed. A server
    // that is there answers a new connection within milliseconds; one that has
    // hung still accepts it in its kernel and never greets, and must not cost a
    // second full limit before the admin hears of it.
    std::chrono::milliseconds retry{3000};
};

// One connection to a Battlefield 2 remote console: connect, read the greeting,
// cut the seed, log in with the MD5 digest of seed and password, send say
// commands, close. Every operation blocks the calling thread and throws VbError
// on failure. Each say command is confirmed by the server before Say returns.
// Between commands, whatever the server sends is dropped whenever the event
// loop runs, and a close seen that way makes Connected() false.
class RconConnection : public QObject
{
    Q_OBJECT
public:
    explicit RconConnection(QObject* parent = nullptr);
    ~RconConnection() override;

    void setEndpoint(const QString& host, quint16 port);
    QString host() const;
    quint16 port() const;

    void setTimeouts(const ConsoleTimeouts& timeouts);
    const ConsoleTimeouts& timeouts() const;

    bool Connected() const;

    // Connects, reads the greeting, logs in and checks the reply. Throws on any
    // failure, including a refused login; the connection is then closed.
    void openAndLogIn(const QString& password, TMD5& md5);

    // Sends one say command for the text, already in the game's code page, in
    // its non-interactive form and waits for the server's confirmation. Throws
    // RconLineRefused when the server answers with text, and VbError when the
    // connection is closed, the line cannot be written or no confirmation comes
    // in time; the connection is then closed.
    void say(const RconWire::SayText& text);
    // The same for a text not yet encoded: say(RconWire::sayText(text)).
    void say(const QString& text);

    // Sends "exec <command>" in its non-interactive form and returns the
    // server's answer, the bytes before its 0x04 as they came, within the
    // limit (the confirmation limit when none is given). Throws
    // RconQueryUnanswered when no answer comes in time, RconQueryMisanswered
    // when it is too long or bytes follow its 0x04 in what has come, and
    // VbError when the connection is closed or the line cannot be written; the
    // connection is then closed.
    QByteArray query(const QByteArray& command);
    QByteArray query(const QByteArray& command, std::chrono::milliseconds limit);

    // What came since the last answer ended, and forgets it; with takeIn,
    // what has arrived meanwhile too (which also notices a close). Anything
    // there means that answer was not what it seemed.
    StrayBytes takeStrayBytes(bool takeIn = true);

    // Called in every slice of every wait of the connection, beside the
    // program's stop check; it may throw to end the wait (RunStopped). Empty:
    // nothing more than the stop check.
    void setWaitCheck(std::function<void()> check);

    // Closes the connection if it is open; closing a closed connection does nothing.
    void Disconnect();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
