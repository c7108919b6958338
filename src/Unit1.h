#pragma once

#include "SharedTypes.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class RconConnection;
class TMD5;

// The main window: the message list, the interval and mode, Save and
// Start/Stop, the menu, the banner and the tray icon. It also runs the
// broadcast (Unit1Run.cpp) and owns the components the run uses.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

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
    QSystemTrayIcon* TrayIcon1 = nullptr;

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

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createTray();
    void failurePath();
    void runMultiPass();
    void sendNextLine();
    void applyIntervalChoice();
    void setEditingEnabled(bool enabled);

    bool m_activated = false;
    bool m_inTick = false;
    quint64 m_runGeneration = 0; // changes at every Start and Stop
};

// Program-wide state.
extern TLoginSettings LoginSettings;
extern TRotationState RotationState;
extern TForm1* Form1;
