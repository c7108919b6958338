// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/HeadlessRun.h"

#include "headless/ExitStatus.h"
#include "headless/PasswordSources.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "run/SkippedTick.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "system/Logging.h"
#include "system/ServiceNotify.h"
#include "system/StopRequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QScopedValueRollback>

namespace {

// The window reads whatever it finds; a service must not broadcast defaults it
// was never given, so its settings file has to be there and readable.
void checkSettingsFileReadable()
{
    if (const std::optional<QString> problem = settingsFileReadProblem())
        throw BadSettingsError(*problem);
    QFile file(SettingsPath());
    if (!file.exists())
        throw BadSettingsError(
            QStringLiteral("No settings file %1: save the settings from the window, or write it.")
                .arg(SettingsPath()));
    if (!file.open(QIODevice::ReadOnly))
        throw BadSettingsError(
            QStringLiteral("Cannot read %1: %2").arg(SettingsPath(), file.errorString()));
}

// The list a service broadcasts must be there and hold a line: an empty chat
// line is no message, and a service that sends nothing for weeks helps no one.
QString loadMessagesToSend()
{
    const MessageFileRead messages = readMessageFile();
    switch (messages.status) {
    case MessageFileRead::Status::Missing:
        throw BadSettingsError(QStringLiteral("No message file %1: there is nothing to broadcast.")
                                   .arg(MessagesPath()));
    case MessageFileRead::Status::Refused:
        throw BadSettingsError(messages.notice);
    case MessageFileRead::Status::Partial:
        qCWarning(lcRun).noquote() << messages.notice << "Only what was read is broadcast.";
        break;
    case MessageFileRead::Status::Whole:
        break;
    }
    if (messages.text.trimmed().isEmpty())
        throw BadSettingsError(
            QStringLiteral("The message file %1 has no line to send.").arg(MessagesPath()));
    return messages.text;
}

QString modeName(bool multi)
{
    return multi ? QStringLiteral("multi") : QStringLiteral("single");
}

} // namespace

HeadlessSettings loadHeadlessSettings(const QString& passwordFile)
{
    checkSettingsFileReadable();
    HeadlessSettings settings;
    settings.login = loadServerSettings();
    settings.endpoint = CheckedEndpoint(settings.login);
    // A port that can never work is found now rather than at the first tick.
    settings.endpoint.endpoint();

    const RunSettings run = loadRunSettings();
    settings.interval = intervalForLabel(run.Interval).value_or(StartupInterval);
    settings.multi = run.Multi;
    settings.skipEmptyServer = run.SkipEmptyServer;
    auto lines = std::make_shared<MessageLines>();
    lines->setPlainText(loadMessagesToSend());
    settings.lines = std::move(lines);

    const PasswordSourceResult password = findServicePassword(passwordFile, settings.login);
    if (!password.password)
        throw BadSettingsError(password.error);
    settings.login.RconPassword = *password.password;
    qCInfo(lcRun).noquote() << "Console password from" << password.source;
    return settings;
}

HeadlessRun::HeadlessRun(QString passwordFile, std::chrono::milliseconds linePause, QObject* parent)
    : QObject(parent), m_passwordFile(std::move(passwordFile)), m_linePause(linePause)
{
    // A coarse timer may fire up to 5% off: 45 s on a 15-minute interval.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &HeadlessRun::tick);
}

bool HeadlessRun::start()
{
    // From the first wait on: the start's login may meet a slow server too.
    m_watchdog.start();
    try {
        apply(loadHeadlessSettings(m_passwordFile));
    } catch (...) {
        end(std::current_exception(), [](const RunFailure& failure) {
            qCCritical(lcRun).noquote() << "Cannot broadcast:" << failure.reason;
        });
        return false;
    }
    try {
        logInAtStart();
    } catch (...) {
        end(std::current_exception(),
            [this](const RunFailure& failure) { logRunFailure(m_login, failure); });
        return false;
    }
    // As the window's Start: from the first line, the first tick one interval later.
    m_timer.start(m_interval);
    ServiceNotify::send(QByteArrayLiteral("READY=1\nSTATUS=Broadcasting to ") +
                        endpointText(m_login).toUtf8());
    return true;
}

// A wrong password or an unreachable server is found while the service manager
// still waits for the start, not one interval later. The connection stays open
// for the first tick.
void HeadlessRun::logInAtStart()
{
    const ConsoleEndpoint& endpoint = m_endpoint.endpoint();
    m_connection.setEndpoint(endpoint.host, endpoint.port);
    logInToConsole(m_connection, m_login, m_md5);
}

void HeadlessRun::apply(const HeadlessSettings& settings)
{
    m_login = settings.login;
    m_endpoint = settings.endpoint;
    m_multi = settings.multi;
    m_skipEmptyServer = settings.skipEmptyServer;
    m_interval = settings.interval;
    m_lines = settings.lines;
    m_rotation = TRotationState{};
    m_sayNotices.clear();
    qCInfo(lcRun).noquote().nospace()
        << "Broadcasting " << m_lines->lineCount() << " lines to " << endpointText(m_login)
        << " every " << settings.interval.count() << " ms, " << modeName(m_multi) << " mode"
        << (m_skipEmptyServer ? ", nothing while nobody is on" : "") << ", from " << StartDir();
}

void HeadlessRun::requestStop()
{
    m_stopRequested = true;
    if (m_pause)
        m_pause->quit();
    if (!m_inTick)
        finish(ExitStatus::Stopped);
}

void HeadlessRun::requestReload()
{
    if (m_finished)
        return;
    ServiceNotify::send("RELOADING=1");
    qCInfo(lcRun) << "Reading the settings and the messages again";
    try {
        m_pending = loadHeadlessSettings(m_passwordFile);
    } catch (const StopRequested&) {
        requestStop();
        return;
    } catch (...) {
        // The admin's edit is wrong, not the running service: it goes on as it was.
        qCCritical(lcRun).noquote()
            << "Reload failed, going on with the settings and messages in use:"
            << runFailureOf(std::current_exception()).reason;
        ServiceNotify::send("READY=1");
        return;
    }
    // A pass in progress ends before its next line; the new list starts after it.
    if (m_pause)
        m_pause->quit();
    if (!m_inTick)
        takePendingSettings();
}

void HeadlessRun::takePendingSettings()
{
    if (!m_pending)
        return;
    const HeadlessSettings settings = std::move(*m_pending);
    m_pending.reset();
    m_timer.stop();
    m_connection.Disconnect();
    apply(settings);
    m_timer.start(m_interval);
    ServiceNotify::send("READY=1");
}

void HeadlessRun::tick()
{
    // A tick that falls due while a multi-mode pass is still sending is skipped,
    // and the log says so.
    if (m_finished)
        return;
    if (m_inTick) {
        logSkippedTick(TickSkipCause::PassStillSending, m_rotation);
        return;
    }
    {
        QScopedValueRollback inTick(m_inTick, true);
        PassControl pass;
        pass.pauseAfterLine = [this](TickConnection::Clock::time_point lineSentAt) {
            pauseAfterLine(lineSentAt);
        };
        pass.stopRequested = [this] { return passMustEnd(); };
        // Held by the tick: a reload meanwhile replaces the list only after it.
        const std::shared_ptr<const MessageLines> lines = m_lines;
        try {
            BroadcastTick tick{m_connection, m_md5, m_rotation, *lines, pass};
            tick.notices = &m_sayNotices;
            tick.skipEmptyServer = m_skipEmptyServer;
            runBroadcastTick(m_login, m_endpoint, m_multi, tick);
        } catch (...) {
            end(std::current_exception(), {}); // runBroadcastTick has logged the reason
            return;
        }
    }
    if (m_stopRequested || StopRequest::requested())
        finish(ExitStatus::Stopped);
    else
        takePendingSettings();
}

void HeadlessRun::pauseAfterLine(TickConnection::Clock::time_point lineSentAt)
{
    // The wait for the line's confirmation counts as part of the pause.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_linePause - (TickConnection::Clock::now() - lineSentAt));
    if (passMustEnd() || left.count() <= 0)
        return;
    // Unlike the window's, this pause runs the event loop, so a stop or a
    // reload ends it at once and the watchdog is fed meanwhile.
    QEventLoop pause;
    m_pause = &pause;
    QTimer::singleShot(left, &pause, &QEventLoop::quit);
    pause.exec();
}

bool HeadlessRun::passMustEnd() const
{
    return m_stopRequested || m_pending || m_finished || StopRequest::requested();
}

void HeadlessRun::end(std::exception_ptr thrown, const std::function<void(const RunFailure&)>& log)
{
    const RunEnd ending = runEndOf(std::move(thrown));
    if (ending.failure && log)
        log(*ending.failure);
    finish(ending.status);
}

void HeadlessRun::finish(int status)
{
    if (m_finished)
        return;
    m_finished = true;
    m_exitStatus = status;
    m_timer.stop();
    m_watchdog.stop();
    m_connection.Disconnect();
    ServiceNotify::send("STOPPING=1");
    qCInfo(lcRun) << "Stopped with exit status" << status;
    QCoreApplication::exit(status);
}
