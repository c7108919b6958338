// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/HeadlessRun.h"

#include "headless/ExitStatus.h"
#include "headless/StopSignals.h"
#include "io/Logging.h"
#include "run/BroadcastRules.h"
#include "run/BroadcastRun.h"
#include "service/PasswordSources.h"
#include "settings/MessageFile.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"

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
    // A port that can never work is found now rather than at the first tick.
    consoleEndpoint(settings.login);

    const RunSettings run = loadRunSettings();
    settings.interval = intervalForLabel(run.Interval).value_or(StartupInterval);
    settings.multi = run.Multi;
    try {
        settings.messages = loadMessages().value_or(QString());
    } catch (const VbError& error) {
        throw BadSettingsError(error.text());
    }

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
    try {
        apply(loadHeadlessSettings(m_passwordFile));
        return true;
    } catch (...) {
        const RunFailure failure = runFailureOf(std::current_exception());
        qCCritical(lcRun).noquote() << "Cannot broadcast:" << failure.reason;
        finish(ExitStatus::forFailure(failure.kind));
        return false;
    }
}

void HeadlessRun::apply(const HeadlessSettings& settings)
{
    m_login = settings.login;
    m_multi = settings.multi;
    m_box.setPlainText(settings.messages);
    // As the window's Start: from the first line, the first tick one interval later.
    m_rotation = TRotationState{};
    m_sayNotices.clear();
    m_timer.start(settings.interval);
    qCInfo(lcRun).noquote().nospace()
        << "Broadcasting " << documentDisplayLineCount(m_box.document()) << " lines to "
        << endpointText(m_login) << " every " << settings.interval.count() << " ms, "
        << modeName(m_multi) << " mode, from " << StartDir;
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
    m_reloadRequested = true;
    if (m_pause)
        m_pause->quit();
    if (m_inTick)
        return;
    m_reloadRequested = false;
    qCInfo(lcRun) << "Reading the settings and the messages again";
    m_timer.stop();
    m_connection.Disconnect();
    start();
}

void HeadlessRun::tick()
{
    // A tick that falls due while a multi-mode pass is still sending is skipped.
    if (m_inTick || m_finished)
        return;
    {
        QScopedValueRollback inTick(m_inTick, true);
        PassControl pass;
        pass.pauseAfterLine = [this](TickConnection::Clock::time_point lineSentAt) {
            pauseAfterLine(lineSentAt);
        };
        pass.stopRequested = [this] { return passMustEnd(); };
        const DocumentLineSource lines(m_box.document());
        try {
            BroadcastTick tick{m_connection, m_md5, m_rotation, lines, pass};
            tick.notices = &m_sayNotices;
            runBroadcastTick(m_login, m_multi, tick);
        } catch (...) {
            finish(ExitStatus::forFailure(runFailureOf(std::current_exception()).kind));
            return;
        }
    }
    if (m_stopRequested || StopSignals::stopArrived())
        finish(ExitStatus::Stopped);
    else if (m_reloadRequested)
        requestReload();
}

void HeadlessRun::pauseAfterLine(TickConnection::Clock::time_point lineSentAt)
{
    // The wait for the line's confirmation counts as part of the pause.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_linePause - (TickConnection::Clock::now() - lineSentAt));
    if (passMustEnd() || left.count() <= 0)
        return;
    // Unlike the window's, this pause runs the event loop, so a signal ends it at once.
    QEventLoop pause;
    m_pause = &pause;
    QTimer::singleShot(left, &pause, &QEventLoop::quit);
    pause.exec();
}

bool HeadlessRun::passMustEnd() const
{
    return m_stopRequested || m_reloadRequested || m_finished || StopSignals::stopArrived();
}

void HeadlessRun::finish(int status)
{
    if (m_finished)
        return;
    m_finished = true;
    m_exitStatus = status;
    m_timer.stop();
    m_connection.Disconnect();
    qCInfo(lcRun) << "Stopped with exit status" << status;
    QCoreApplication::exit(status);
}
