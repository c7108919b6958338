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

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#ifdef Q_OS_WIN
#include <cstdio>
#include <windows.h>
#endif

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

// The program is a Windows (GUI) program, which starts without a console. Run
// from a console window, it joins that console, so Ctrl+C or closing the
// window reaches it; its log lines show there unless the output is redirected
// (a file, a pipe, a service wrapper), which stays where it was sent.
void useParentConsole()
{
#ifdef Q_OS_WIN
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    const bool redirected = err != nullptr && err != INVALID_HANDLE_VALUE;
    if (!AttachConsole(ATTACH_PARENT_PROCESS) || redirected)
        return;
    FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
#endif
}

// Qt's offscreen platform on Windows reads fonts from one folder only, its own
// lib/fonts, which an installation does not have: without the system's fonts
// the lines would be measured in no font at all and cut where the window never
// cuts them.
void useSystemFontsOffscreen()
{
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        return;
    QString windows = qEnvironmentVariable("SystemRoot");
    if (windows.isEmpty())
        windows = qEnvironmentVariable("WINDIR");
    if (!windows.isEmpty())
        qputenv("QT_QPA_FONTDIR",
                QDir::toNativeSeparators(QDir(windows).filePath(QStringLiteral("Fonts")))
                    .toLocal8Bit());
#endif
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
