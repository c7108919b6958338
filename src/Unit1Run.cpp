// The broadcast run: Start/Stop, the interval choice and the timer tick.

#include "MultiLinePause.h"
#include "Unit1.h"
#include "console/RconConnection.h"
#include "gui/MemoLines.h"
#include "gui/MessageBox.h"
#include "settings/PasswordLoader.h"
#include "text/IntegerText.h"
#include "text/VbError.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

const QString StartCaption = QStringLiteral("Start");
const QString StopCaption = QStringLiteral("Stop");
const QString FailureText = QStringLiteral("Connection failure - Check Settings");

quint16 consolePort(const QString& text)
{
    const auto port = integerFromText(text);
    if (!port || *port < 1 || *port > 65535)
        throw VbError(QStringLiteral("'%1' is not a valid console port").arg(text));
    return static_cast<quint16>(*port);
}

void advanceRotation()
{
    // The wrap is a test for equality: with an empty list the index only grows.
    if (RotationState.LineIndex < std::numeric_limits<qint32>::max())
        ++RotationState.LineIndex;
    if (RotationState.LineIndex == RotationState.LineCount)
        RotationState.LineIndex = 0;
}

} // namespace

bool TForm1::isRunning() const
{
    return Button2->text() != StartCaption;
}

void TForm1::Button2Click()
{
    if (Button2->text() == StartCaption)
        StartBroadcast();
    else
        StopBroadcast();
}

void TForm1::StartBroadcast()
{
    ++m_runGeneration;
    CheckBox1->setEnabled(false);
    Button2->setText(StopCaption);
    Button1->setEnabled(false);
    Settings1->setEnabled(false);
    Memo1->setEnabled(false);
    ComboBox1->setEnabled(false);
    applyIntervalChoice();
    RotationState.LineIndex = 0;
    // Nothing is sent at start: the first tick comes one full interval later.
    Timer1->start();
}

void TForm1::StopBroadcast()
{
    ++m_runGeneration;
    setEditingEnabled(true);
    Button2->setText(StartCaption);
    Timer1->stop();
    IdTCPClient1->Disconnect();
}

void TForm1::setEditingEnabled(bool enabled)
{
    CheckBox1->setEnabled(enabled);
    Button1->setEnabled(enabled);
    Settings1->setEnabled(enabled);
    Memo1->setEnabled(enabled);
    ComboBox1->setEnabled(enabled);
}

void TForm1::ComboBox1Change()
{
    applyIntervalChoice();
}

void TForm1::applyIntervalChoice()
{
    // With nothing chosen, the timer keeps the interval it has.
    const QString chosen = ComboBox1->currentText();
    for (const IntervalChoice& choice : IntervalChoices) {
        if (chosen == intervalLabel(choice))
            Timer1->setInterval(choice.milliseconds);
    }
}

void TForm1::Timer1Timer()
{
    // A tick that falls due while a multi-mode pass is still sending is skipped.
    if (m_inTick)
        return;
    QScopedValueRollback inTick(m_inTick, true);

    try {
        IdTCPClient1->setEndpoint(LoginSettings.HostIP, consolePort(LoginSettings.RconPort));
        if (!IdTCPClient1->Connected()) {
            // Without its password a login would send a digest the server must
            // refuse: this tick sends nothing and the next one asks the store again.
            if (!loginPasswordReady())
                return;
            IdTCPClient1->OpenAndLogin(LoginSettings.RconPassword, *MD51);
        }
        if (CheckBox1->isChecked())
            runMultiPass();
        else
            sendNextLine();
    } catch (const std::exception&) {
        failurePath();
    }
}

void TForm1::sendNextLine()
{
    RotationState.LineCount = memoDisplayLineCount(*Memo1);
    RotationState.CurrentLine = memoDisplayLine(*Memo1, RotationState.LineIndex);
    IdTCPClient1->Say(RotationState.CurrentLine);
    advanceRotation();
}

void TForm1::runMultiPass()
{
    // The list is locked while running, so it is read once for the whole pass.
    const QStringList lines = memoDisplayLines(*Memo1);
    RotationState.LineCount = static_cast<qint32>(lines.size());
    const quint64 generation = m_runGeneration;
    const QPointer<TForm1> self(this);

    for (qsizetype pass = 0; pass < lines.size(); ++pass) {
        RotationState.CurrentLine = memoLineAt(lines, RotationState.LineIndex);
        IdTCPClient1->Say(RotationState.CurrentLine);
        QThread::msleep(static_cast<unsigned long>(multiLinePause().count()));
        QCoreApplication::processEvents();
        // Stop (or Stop and Start again) pressed during the pause ends this pass quietly.
        if (!self || generation != m_runGeneration)
            return;
        advanceRotation();
    }
}

bool TForm1::loginPasswordReady()
{
    const quint64 generation = m_runGeneration;
    const QPointer<TForm1> self(this);
    // Waits in a local event loop: other timers and events run meanwhile.
    const bool ready = m_password->waitForPassword(m_passwordWaitLimit);
    if (!self || generation != m_runGeneration)
        return false; // stopped meanwhile
    if (!ready && takeStoreUnreadableNotice())
        MessageBox::show(this, storeUnreadableText());
    return ready;
}

void TForm1::failurePath()
{
    Timer1->stop();
    MessageBox::show(this, FailureText);
    StopBroadcast();
}
