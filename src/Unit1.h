// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/ProgramState.h"
#include "gui/TrayIcon.h"
#include "gui/UnsavedEdits.h"
#include "run/BroadcastRules.h"
#include "run/SayNotices.h"
#include "run/SkippedTick.h"
#include "settings/ReadSnapshot.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <chrono>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSessionManager;
class QTimer;
class PasswordLoader;
class RconConnection;
class TMD5;
class TForm2;
class TForm3;
enum class PasswordChange;
struct TLoginSettings;

// The main window: the message list, the interval and mode, Save and
// Start/Stop, the menu, the banner and the tray icon. It also runs the
// broadcast (Unit1Run.cpp) and owns the components the run uses.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // The window keeps the run's state in the state it is given, which must
    // outlive it.
    explicit TForm1(ProgramState& state, QWidget* parent = nullptr);

    // Controls, named as in the window's design.
    QLabel* Image1 = nullptr; // background picture
    QLabel* Label1 = nullptr; // "Auto-Messages:"
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label2 = nullptr; // "Time-Interval:"
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr; // Save
    QPushButton* Button2 = nullptr; // Start / Stop
    QLabel* Image2 = nullptr;       // banner
    QAction* Settings1 = nullptr;
    QAction* Info1 = nullptr;

    // Components.
    QTimer* Timer1 = nullptr;
    RconConnection* IdTCPClient1 = nullptr;
    TMD5* MD51 = nullptr;
    TTrayIcon* TrayIcon1 = nullptr;

    // The settings and info dialogs the menu opens; none until setDialogs().
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    // Hands the window its dialogs (the entry makes them its children); a login
    // saved in the settings dialog is the one the next connection uses.
    void setDialogs(TForm2* settings, TForm3* info);

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void ComboBox1Change();
    void Timer1Timer();
    void Settings1Click();
    void Info1Click();
    void Image2Click();

    void StartBroadcast();
    void StopBroadcast();

    bool isRunning() const; // the caption of Button2 is the run state

    // Whether the background read of the password is still under way.
    bool passwordBeingRead() const;

signals:
    // The first activation's work (FormActivate) has run, whether it succeeded
    // or was reported as failed, and so has the work left until after the
    // window's first frame (the tray icon made, the password being read).
    void firstActivationDone();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void applyLook();
    void scheduleFirstActivation();
    // What the window does not wait for: done once it has shown its first frame.
    void scheduleAfterFirstFrame();
    void afterFirstFrame();
    void startStartupPasswordRead();
    void reportFirstActivationWhenDone();
    QString memoText() const;
    // Closing: whether the window may close now, having asked about edits not
    // saved; and the same question when the desktop session ends.
    WindowEdits currentEdits() const;
    bool mayClose();
    void closeWhenTickEnds();
    void askAtSessionEnd(QSessionManager& manager);
    // Load messages; a file not read whole is reported once, here, by name.
    void loadMessagesIntoBox();

    // Notification area (Unit1Tray.cpp).
    void createTray();
    bool trayUsable() const;
    void TrayIcon1Activated(QSystemTrayIcon::ActivationReason reason);
    void restoreFromTray();
    void removeTrayIcon();

    void takeSavedLogin(const TLoginSettings& saved, PasswordChange change);
    bool loginPasswordReady();
    void failurePath(const QString& reason);
    void applyIntervalChoice();
    void setEditingEnabled(bool enabled);

    ProgramState& m_state;
    // What the window read of its files, so that Save never writes over a
    // change it did not read (gui/SaveConflict.h).
    ReadSnapshot m_runSettingsRead;
    ReadSnapshot m_messagesRead;
    bool m_activated = false;          // the first activation's work has been scheduled
    bool m_activationRun = false;      // ... and has run
    bool m_afterFirstFrameDue = false; // the work after the first frame has been scheduled
    bool m_afterFirstFrameRun = false; // ... and has run
    QTimer* m_afterFirstFrameFallback = nullptr; // for a window that is never painted
    bool m_startupReadAsked = false;             // the password read of the start has been started
    // The last right or middle click on the tray icon, to see a double-click in two of them.
    QElapsedTimer m_lastTrayClick;
    QSystemTrayIcon::ActivationReason m_lastTrayReason = QSystemTrayIcon::Unknown;
    bool m_inTick = false;
    // What a tick under way waits in, for a tick that falls due meanwhile.
    TickSkipCause m_tickWaitsIn = TickSkipCause::PassStillSending;
    quint64 m_runGeneration = 0;    // changes at every Start and Stop
    bool m_skipEmptyServer = false; // SkipEmptyServer of the settings file, read at each Start
    SayNotices m_sayNotices;        // lines this run has warned about
    CheckedEndpoint m_endpoint;     // of the login in use, converted at each Start and Save
    PasswordLoader* m_password = nullptr;
    UnsavedEdits m_edits;          // as last loaded or saved
    bool m_closeAfterTick = false; // a close waits for the tick under way
};

// Whether minimizing may hide the main window into the notification area: only
// when the desktop has one, or the window could not be brought back. Tests
// override it, as the offscreen platform has no tray.
namespace TrayAvailability {
bool isAvailable();
} // namespace TrayAvailability

// The program's window icon in the small sizes a title bar and a task bar draw.
QIcon programIcon();
