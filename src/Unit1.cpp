// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: its look, the loading of the saved state at start-up, Save,
// the menu and the banner. The run itself is in Unit1Run.cpp, the tray icon in
// Unit1Tray.cpp.

#include "Unit1.h"

#include "Tmd5.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WebAddresses.h"
#include "console/RconConnection.h"
#include "gui/Application.h"
#include "gui/Browser.h"
#include "gui/Look.h"
#include "gui/MenuBarKeys.h"
#include "gui/PasswordLoader.h"
#include "gui/PopupRowHeight.h"
#include "gui/ProgramTitle.h"
#include "gui/SaveConflict.h"
#include "run/BroadcastRules.h"
#include "settings/IntervalChoices.h"
#include "settings/MessageFile.h"
#include "settings/SettingsFile.h"
#include "text/VbError.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSessionManager>
#include <QTextDocument>
#include <QTimer>

namespace {

// How long after the first show the work left until after the first frame is
// done even when no frame has come.
constexpr std::chrono::milliseconds AfterFirstFrameFallback{1000};

// Connects a handler so that its failure reaches the default error report here,
// instead of unwinding through the toolkit's signal machinery.
auto reported(TForm1* form, void (TForm1::*handler)())
{
    return [form, handler] {
        try {
            (form->*handler)();
        } catch (...) {
            Application::reportCurrentException();
        }
    };
}

} // namespace

QIcon programIcon()
{
    // Small sizes only: the desktop shows the large ones from the installed icon
    // theme (the desktop entry) or the executable's own icon, while X11 copies
    // every size given here into a property of each of the program's windows.
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/art/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

TForm1::TForm1(ProgramState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
    setWindowTitle(programTitle());
    // The windows take the application's icon, set once by the entry; a window
    // made without it (as in a test) sets it here, never on a window of its own.
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(programIcon());
    createControls();
    applyLook();

    Timer1 = new QTimer(this);
    Timer1->setInterval(StartupInterval);
    // A coarse timer may fire up to 5% off: 45 s on a 15-minute interval.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, reported(this, &TForm1::Timer1Timer));

    IdTCPClient1 = new RconConnection(this);
    m_password = new PasswordLoader(this);
    connect(m_password, &PasswordLoader::passwordRead, this,
            [this](const TLoginSettings& login, const QString& password) {
                // A login set since it was asked for holds its own password.
                if (sameServer(m_state.LoginSettings, login))
                    m_state.LoginSettings.RconPassword = password;
            });
    MD51 = new TMD5(this);
    createTray();
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { askAtSessionEnd(manager); });

    Application::setReportParent(this);
    // A failed load leaves the default login settings; the program goes on.
    reported(this, &TForm1::FormCreate)();
}

void TForm1::setDialogs(TForm2* settings, TForm3* info)
{
    Form2 = settings;
    Form3 = info;
    if (Form2)
        connect(Form2, &TForm2::loginSaved, this, &TForm1::takeSavedLogin);
}

void TForm1::takeSavedLogin(const TLoginSettings& saved, PasswordChange change)
{
    m_state.LoginSettings = saved;
    // Should a login come while a run goes on, its next tick goes to it.
    m_endpoint = CheckedEndpoint(saved);
    if (change == PasswordChange::Keep) {
        // The field held no more than a stand-in for the stored password: the
        // connection asks the store for the real one.
        m_password->expect(saved);
        m_password->start();
    } else {
        m_password->settle();
    }
}

void TForm1::createControls()
{
    auto* client = new QWidget(this);
    client->setFixedSize(380, 240);
    setCentralWidget(client);

    Image1 = new QLabel(client);
    Image1->setGeometry(0, 0, 380, 240);

    Label1 = new QLabel(QStringLiteral("Auto-Messages:"), client);
    Label1->setGeometry(16, 0, 91, 13);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setGeometry(15, 16, 350, 100);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // An always-on bar keeps the display lines from changing with the amount of text.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control; a message never needs a tab character.
    Memo1->setTabChangesFocus(true);

    Label2 = new QLabel(QStringLiteral("Time-Interval:"), client);
    Label2->setGeometry(43, 124, 83, 13);

    ComboBox1 = new QComboBox(client);
    ComboBox1->setGeometry(131, 120, 80, 21);
    for (const IntervalChoice& choice : IntervalChoices)
        ComboBox1->addItem(intervalLabel(choice));
    ComboBox1->setCurrentIndex(-1);
    setPopupRowHeight(ComboBox1, 13);
    // Only a choice made by the user applies the interval; choosing from code does not.
    connect(ComboBox1, &QComboBox::activated, this, reported(this, &TForm1::ComboBox1Change));

    CheckBox1 = new QCheckBox(QStringLiteral("Multi-Bellcast"), client);
    CheckBox1->setGeometry(240, 122, 97, 17);

    Button1 = new QPushButton(QStringLiteral("Save"), client);
    Button1->setGeometry(112, 146, 75, 25);
    connect(Button1, &QPushButton::clicked, this, reported(this, &TForm1::Button1Click));

    Button2 = new QPushButton(QStringLiteral("Start"), client);
    Button2->setGeometry(192, 146, 75, 25);
    connect(Button2, &QPushButton::clicked, this, reported(this, &TForm1::Button2Click));

    Image2 = new QLabel(client);
    Image2->setGeometry(69, 176, 243, 60);
    Image2->installEventFilter(this);

    Settings1 = menuBar()->addAction(QStringLiteral("Settings"));
    connect(Settings1, &QAction::triggered, this, reported(this, &TForm1::Settings1Click));
    Info1 = menuBar()->addAction(QStringLiteral("Info"));
    connect(Info1, &QAction::triggered, this, reported(this, &TForm1::Info1Click));
    MenuBarKeys::enable(menuBar());

    setTabOrder(Memo1, ComboBox1);
    setTabOrder(ComboBox1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, CheckBox1);
}

void TForm1::applyLook()
{
    // A fixed window with a minimize box and no maximize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(Look::mainWindowFont());

    const qreal ratio = devicePixelRatioF();
    Image1->setPixmap(Look::artwork(QStringLiteral("main-background"), Image1->size(), ratio));
    Image2->setPixmap(Look::artwork(QStringLiteral("banner"), Image2->size(), ratio));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(WebAddresses::programmerPage().toString());

    // Label backgrounds stay unfilled, so the background picture shows through.
    for (QWidget* onPicture : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                               static_cast<QWidget*>(CheckBox1)})
        Look::makeSilverText(onPicture);
    Look::makeSilverField(Memo1);

    // The client area keeps its 380 x 240 below the menu bar.
    setFixedSize(sizeHint());
    Look::centreOnScreen(this);
}

bool TForm1::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    // The first activation comes while the window is first shown; a desktop that
    // does not hand focus to new windows still gets the saved state loaded.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        scheduleFirstActivation();
    // The window paints itself before its controls, all in one go: what is
    // queued now runs once the whole first frame is on the screen.
    if (event->type() == QEvent::Paint)
        scheduleAfterFirstFrame();
    return result;
}

void TForm1::scheduleFirstActivation()
{
    if (m_activated)
        return;
    m_activated = true;
    // Queued, so that the first-run dialog does not open inside the show or the
    // activation that is still being handled.
    QTimer::singleShot(0, this, [this] {
        reported(this, &TForm1::FormActivate)();
        // Whatever was loaded, also after a failure, is what closing compares with.
        m_edits.remember(currentEdits());
        m_activationRun = true;
        reportFirstActivationWhenDone();
    });
    // A window that is never painted (started minimized) does it all the same.
    m_afterFirstFrameFallback = new QTimer(this);
    m_afterFirstFrameFallback->setSingleShot(true);
    connect(m_afterFirstFrameFallback, &QTimer::timeout, this, &TForm1::scheduleAfterFirstFrame);
    m_afterFirstFrameFallback->start(AfterFirstFrameFallback);
}

void TForm1::scheduleAfterFirstFrame()
{
    if (std::exchange(m_afterFirstFrameDue, true))
        return;
    // Stopped, so that an idle program is not woken for nothing.
    if (m_afterFirstFrameFallback)
        m_afterFirstFrameFallback->stop();
    QTimer::singleShot(0, this, &TForm1::afterFirstFrame);
}

void TForm1::afterFirstFrame()
{
    // The tray icon was there from the start as far as the window is concerned;
    // now the desktop gets it. Then, once the event loop has come round again,
    // the password: nothing needs it before the first tick of a run.
    TrayIcon1->makeNow();
    QTimer::singleShot(0, this, [this] {
        startStartupPasswordRead();
        m_afterFirstFrameRun = true;
        reportFirstActivationWhenDone();
    });
}

void TForm1::startStartupPasswordRead()
{
    // Once: at the first idle moment after the first frame, or at a Start that
    // comes before it. A read that fails is asked again by the tick that needs it.
    if (!std::exchange(m_startupReadAsked, true))
        m_password->start();
}

void TForm1::reportFirstActivationWhenDone()
{
    if (m_activationRun && m_afterFirstFrameRun)
        emit firstActivationDone();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    TrayIcon1->hide();
    // A tick still waiting for the server sees the run end: nothing goes out
    // after the window closed.
    if (isRunning())
        StopBroadcast();
    // A window hidden in the tray does not count as the last one closing, so the
    // program is ended here; this also ends any message box still open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image2 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            Image2->rect().contains(mouse->position().toPoint())) {
            reported(this, &TForm1::Image2Click)();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormCreate()
{
    // The password comes later, from the secret store in the background (see
    // FormActivate): the window does not wait for the store to show itself.
    m_state.LoginSettings = loadServerSettings();
    m_password->expect(m_state.LoginSettings);
    // Something at the settings file's place that cannot be read was read as
    // missing above; the user hears of it once, here, at the first read.
    if (const std::optional<QString> problem = settingsFileReadProblem())
        throw VbError(*problem);
}

bool TForm1::passwordBeingRead() const
{
    return m_password->isReading();
}

void TForm1::FormActivate()
{
    // The password is read after the first frame (afterFirstFrame): nothing
    // needs it before the first tick.
    if (!settingsFileExists() && Form2)
        Form2->showOnFirstRun(ComboBox1);

    m_runSettingsRead = ReadSnapshot::take(ReadSnapshot::Part::RunSettings);
    const RunSettings run = loadRunSettings();
    CheckBox1->setChecked(run.Multi);
    // An interval that is none of the labels leaves the choice as it was.
    if (const std::optional<int> row = intervalRow(run.Interval))
        ComboBox1->setCurrentIndex(*row);

    loadMessagesIntoBox();
}

void TForm1::loadMessagesIntoBox()
{
    m_messagesRead = ReadSnapshot::take(ReadSnapshot::Part::MessageFile);
    const MessageFileRead messages = readMessageFile();
    switch (messages.status) {
    case MessageFileRead::Status::Missing:
        return;
    case MessageFileRead::Status::Whole:
        Memo1->setPlainText(messages.text);
        return;
    case MessageFileRead::Status::Partial:
        // What can be shown is shown; the notice says what is not, and Save
        // keeps the file as it is.
        Memo1->setPlainText(messages.text);
        throw VbError(messages.notice + u' ' + saveKeepsTheFileText());
    case MessageFileRead::Status::Refused:
        throw VbError(messages.notice + QStringLiteral(" Nothing of it is shown. ") +
                      saveKeepsTheFileText());
    }
}

QString TForm1::memoText() const
{
    // The raw text keeps every character as typed, where the plain text would turn a
    // no-break space into a space; its line and paragraph separators are written as
    // CR LF with the message file.
    return Memo1->document()->toRawText();
}

void TForm1::Button1Click()
{
    RunSettings run;
    run.Interval = ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText();
    run.Multi = CheckBox1->isChecked();
    // A failed write throws, so the messages are not saved after a failed settings write.
    // A file that changed on disk since it was read is written only when the user says so;
    // what is kept on disk stays an unsaved edit of the window.
    WindowEdits written = m_edits.saved().value_or(WindowEdits{});
    if (SaveConflict::mayWrite(this, m_runSettingsRead,
                               QStringLiteral("this window's interval and mode"))) {
        saveRunSettings(run);
        m_runSettingsRead = ReadSnapshot::take(ReadSnapshot::Part::RunSettings);
        written.interval = run.Interval;
        written.multi = run.Multi;
    }
    if (SaveConflict::mayWrite(this, m_messagesRead,
                               QStringLiteral("this window's message list"))) {
        const QString messages = memoText();
        saveMessages(messages);
        m_messagesRead = ReadSnapshot::take(ReadSnapshot::Part::MessageFile);
        written.messages = messages;
    }
    m_edits.remember(written);
}

WindowEdits TForm1::currentEdits() const
{
    return {memoText(), ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText(),
            CheckBox1->isChecked()};
}

bool TForm1::mayClose()
{
    if (!m_edits.differ(currentEdits()))
        return true;
    // A multi-mode pass keeps its pause between lines: the question waits for its end.
    if (m_inTick) {
        closeWhenTickEnds();
        return false;
    }
    switch (askToSaveBeforeClosing(this)) {
    case CloseChoice::Discard:
        return true;
    case CloseChoice::Cancel:
        return false;
    case CloseChoice::Save:
        // As the Save button does; a save that failed was reported, and the window stays.
        reported(this, &TForm1::Button1Click)();
        return !m_edits.differ(currentEdits());
    }
    return false;
}

void TForm1::closeWhenTickEnds()
{
    if (std::exchange(m_closeAfterTick, true))
        return;
    auto* wait = new QTimer(this);
    wait->setInterval(50);
    connect(wait, &QTimer::timeout, this, [this, wait] {
        if (m_inTick)
            return;
        wait->deleteLater();
        m_closeAfterTick = false;
        close();
    });
    wait->start();
}

void TForm1::askAtSessionEnd(QSessionManager& manager)
{
    // Asked only where the session lets a program ask; the tray icon has gone already.
    if (!m_edits.differ(currentEdits()) || !manager.allowsInteraction())
        return;
    const CloseChoice choice = askToSaveBeforeClosing(this);
    manager.release();
    switch (choice) {
    case CloseChoice::Cancel:
        manager.cancel();
        return;
    case CloseChoice::Save:
        reported(this, &TForm1::Button1Click)();
        // A save that failed was reported: the session waits for the user.
        if (m_edits.differ(currentEdits()))
            manager.cancel();
        return;
    case CloseChoice::Discard:
        // The window's close at the session's end asks no more.
        m_edits.remember(currentEdits());
        return;
    }
}

void TForm1::Settings1Click()
{
    if (Form2)
        Form2->showWithSettings();
}

void TForm1::Info1Click()
{
    if (Form3)
        Form3->showModally();
}

void TForm1::Image2Click()
{
    Browser::open(this, WebAddresses::programmerPage());
}
