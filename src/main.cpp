// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's entry: the command line, then either the window (the
// application, the start directory, the three windows and the event loop) or
// the run without a window.

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "gui/Application.h"
#include "gui/ArtworkAhead.h"
#include "gui/FontDatabaseWarmUp.h"
#include "gui/ProgramTitle.h"
#include "gui/WindowClaim.h"
#include "headless/CommandLine.h"
#include "headless/ExitStatus.h"
#include "headless/HeadlessMain.h"
#include "secrets/SecretHelperMain.h"
#include "secrets/WindowPasswordStore.h"
#include "settings/Paths.h"
#include "system/LogWriter.h"
#include "system/ProcessHardening.h"
#include "system/ServiceLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <optional>

namespace {

int runDesktop(int& argc, char** argv)
{
    // A start from the desktop menu often has the journal as its stderr.
    installServiceLogFormat();
    // Loaded beside the application object's connection to the display.
    FontDatabaseWarmUp fonts;
    Application app(argc, argv);
    // The main window's pictures, decoded while its controls are made (1x screens).
    std::optional<ArtworkAhead> pictures;
    if (QGuiApplication::primaryScreen() &&
        QGuiApplication::primaryScreen()->devicePixelRatio() == 1.0)
        pictures.emplace(QStringList{QStringLiteral("main-background"), QStringLiteral("banner")});
    Application::setTitle(programTitle());
    Application::setWindowIcon(programIcon());
    // Ties the windows to the installed desktop entry and its icon.
    Application::setDesktopFileName(QStringLiteral("org.vaskelbellcast.VaskelBellcast"));
    // The program keeps its files in the directory it was started from; this is read
    // once, before any window exists.
    captureStartDir();
    useWindowPasswordStore();
    // One window per folder, claimed before anything is read; held until the end.
    DirectoryClaim claim(StartDir());
    if (!claimWindowDirectory(claim, StartDir()))
        return 0;

    fonts.wait();
    try {
        // The dialogs belong to the main window: closing one while the main window is
        // hidden in the tray then never counts as the last window closing.
        ProgramState state;
        TForm1 form1(state);
        form1.setDialogs(new TForm2(&form1), new TForm3(&form1));

        form1.show();
        app.exec();
    } catch (...) {
        Application::reportCurrentException();
    }
    return 0;
}

// --help, --version and a wrong command line: text only, no display needed.
int printAndExit(int& argc, char** argv, const CommandLine& commandLine)
{
    QCoreApplication app(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(commandLineHelp()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    default:
        std::fprintf(stderr, "VaskelBellcast: %s\nTry --help.\n", qPrintable(commandLine.error));
        return ExitStatus::Usage;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything can log: a log line never waits for stderr.
    LogWriter::install();
    // First, for the window and the run without one alike: before any password
    // is read, and before a file is written under a size limit.
    hardenProcess();
    // The window's helper for the secret store, started by the window itself:
    // one question to the store, then out, before anything a window needs.
    if (const std::optional<SecretHelper::Operation> helper = secretHelperOperation(argc, argv))
        return runSecretHelper(argc, argv, *helper);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(arguments);

    switch (commandLine.action) {
    case CommandLine::Action::Desktop:
        return runDesktop(argc, argv);
    case CommandLine::Action::Headless:
        return runHeadless(argc, argv, commandLine);
    default:
        return printAndExit(argc, argv, commandLine);
    }
}
