// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "PracticeOptions.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class EventLog;
class QTcpSocket;
class QTimer;

// What the sessions of one server share.
struct ServerState
{
    bool hung = false; // --hang-after-says reached: nothing is answered any more
    int clients = 0;
    int says = 0; // run on every connection, for --unconfirmed-after-says
};

// One client connection to the practice console: greets it with a fresh seed,
// checks its login and shows its say commands, acting out whatever faults the
// options ask for. Deletes itself once the connection is gone.
class ConsoleSession : public QObject
{
    Q_OBJECT
public:
    ConsoleSession(QTcpSocket* socket, const PracticeOptions& options, EventLog& log,
                   ServerState& state, QObject* parent);
    ~ConsoleSession() override;

signals:
    void hangRequested(); // --hang-after-says reached

private:
    enum class Stage
    {
        AwaitingLogin,
        LoggedIn,
        Deaf,   // --stop-reading after the login: nothing is read any more
        Silent, // --drop-silently-after-says: nothing read or written, the socket kept open
    };

    void greet();
    void sendGreetingPieces(QList<QByteArray> pieces);
    void sendGreetingBytewise(const QByteArray& greeting);
    void resetAfterBanner(const QByteArray& banner);

    void onReadyRead();
    void handleLine(const QByteArray& line);
    void handleLogin(const QByteArray& line);
    void handleCommand(const QByteArray& line);
    // What the say event prints of the text between a say's quotes.
    QByteArray sayShown(const QByteArray& quoted) const;

    void send(const QByteArray& bytes);
    void closeConnection(); // after whatever is queued has gone out
    void onDisconnected();
    void enforceLoginTimeLimit();

    QPointer<QTcpSocket> m_socket; // a child of this session
    const PracticeOptions& m_options;
    EventLog& m_log;
    ServerState& m_state;
    QByteArray m_seed;
    QByteArray m_received; // bytes of a line still waiting for its line feed
    Stage m_stage = Stage::AwaitingLogin;
    int m_says = 0;
    bool m_closing = false;
    bool m_reportedDisconnect = false;
};
