// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/HeadlessMain.h"

#include "files/DirectoryClaim.h"
#include "headless/CommandLine.h"
#include "headless/DryRun.h"
#include "headless/ExitStatus.h"
#include "headless/HeadlessRun.h"
#include "headless/StopSignals.h"
#include "run/BroadcastRules.h"
#include "settings/Paths.h"
#include "system/Logging.h"
#include "system/ServiceLog.h"
#include "system/StopRequest.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The start directory: --directory when given, else the working directory.
bool chooseStartDir(const QString& directory)
{
    if (directory.isEmpty()) {
        captureStartDir();
        return true;
    }
    const QFileInfo info(directory);
    if (!info.isDir()) {
        qCCritical(lcRun).noquote() << "Cannot broadcast:" << directory << "is not a directory.";
        return false;
    }
    setStartDir(startDirFor(info.absoluteFilePath()));
    return true;
}

} // namespace

int runHeadless(int& argc, char** argv, const CommandLine& commandLine)
{
    useParentConsole();
    // Text is laid out as the window lays it out, which needs a GUI application
    // but no display: the offscreen platform, unless one was named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useSystemFontsOffscreen();
    QGuiApplication app(argc, argv);
    // Nothing here is a window; the offscreen platform would otherwise end the
    // program when its last (never shown) window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    installServiceLogFormat();

    // Installed first, so a stop during the start-up is not the default kill:
    // the start's login and everything after it end at once on a stop.
    StopWatcher stop;
    StopSignals signalsIn;
    if (!chooseStartDir(commandLine.directory))
        return ExitStatus::BadSettings;
    if (commandLine.dryRun)
        return runDryRun(commandLine.passwordFile);
    // Allowed beside a window: this run writes nothing. But the window's next
    // Save changes what it broadcasts, so the log says so.
    if (DirectoryClaim::heldByAnother(StartDir()))
        qCInfo(lcRun).noquote() << "A window of Vaskel-Bellcast is open on" << StartDir()
                                << "as well; a Save there takes effect here at the next reload";

    HeadlessRun run(commandLine.passwordFile, commandLine.linePause.value_or(PauseBetweenLines));
    QObject::connect(&stop, &StopWatcher::stopRequested, &run, &HeadlessRun::requestStop);
    QObject::connect(&signalsIn, &StopSignals::reloadRequested, &run, &HeadlessRun::requestReload);
    if (!run.start())
        return run.exitStatus();
    if (StopRequest::requested())
        return ExitStatus::Stopped;
    return app.exec();
}
