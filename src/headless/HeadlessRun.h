// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SharedTypes.h"
#include "Tmd5.h"
#include "console/RconConnection.h"
#include "console/TickConnection.h"
#include "gui/MessageLayout.h"
#include "run/SayNotices.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QEventLoop;

// What a run without a window works from: both files read as the window reads
// them, and the password from its service sources.
struct HeadlessSettings
{
    TLoginSettings login;
    std::chrono::milliseconds interval{5000};
    bool multi = false;
    QString messages;
};

// Reads the settings file, the message file and the password. Throws
// BadSettingsError with the reason when one of them cannot work: no settings
// file, an unreadable file, a bad port, no password.
HeadlessSettings loadHeadlessSettings(const QString& passwordFile);

// The broadcast run without a window: Start at once, a tick on every interval
// through the same code as the window's, the display lines laid out as the
// window's box lays them out. It ends the event loop with the exit status of
// ExitStatus: on a stop request, or on the first failure.
class HeadlessRun : public QObject
{
    Q_OBJECT
public:
    HeadlessRun(QString passwordFile, std::chrono::milliseconds linePause,
                QObject* parent = nullptr);

    // Reads the files and starts; false (with the reason logged) when the
    // settings cannot work.
    bool start();

    void requestStop();
    void requestReload();

    int exitStatus() const { return m_exitStatus; }

private:
    void apply(const HeadlessSettings& settings);
    void tick();
    void pauseAfterLine(TickConnection::Clock::time_point lineSentAt);
    bool passMustEnd() const;
    void finish(int status);

    QString m_passwordFile;
    std::chrono::milliseconds m_linePause;
    TLoginSettings m_login;
    bool m_multi = false;
    TRotationState m_rotation;
    SayNotices m_sayNotices;
    OffscreenMessageBox m_box;
    QTimer m_timer;
    RconConnection m_connection;
    TMD5 m_md5;
    QPointer<QEventLoop> m_pause;
    bool m_inTick = false;
    bool m_stopRequested = false;
    bool m_reloadRequested = false;
    bool m_finished = false;
    int m_exitStatus = 0;
};
