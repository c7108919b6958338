// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// The program's command line. Without options the program starts its window
// as it always has; options the program does not know (Qt's own, such as
// -platform or -style) are left to the toolkit then.
struct CommandLine
{
    enum class Action
    {
        Desktop,  // the main window, as without options
        Headless, // broadcast without a window (--headless)
        Help,
        Version,
        UsageError
    };

    Action action = Action::Desktop;
    QString directory;    // --directory: where the two files are, instead of the working directory
    QString passwordFile; // --password-file
    bool dryRun = false;  // --dry-run: log in, print the lines filled in, send nothing
    // The pause between the lines of a multi-mode pass; only tests change it.
    std::optional<std::chrono::milliseconds> linePause;
    QString error; // for UsageError: what is wrong, in one line
};

// Reads the arguments, the program's name first. Needs no application object.
CommandLine parseCommandLine(const QStringList& arguments);

// The text of --help and of --version; these need an application object.
QString commandLineHelp();
QString versionText();
