// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// practice-console: a stand-in for a Battlefield 2 server's remote console.
// Run with --help for the options and the output it prints.

#include "PracticeOptions.h"
#include "PracticeServer.h"
#include "QuitOnSignal.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("practice-console"));

    int exitCode = 0;
    const auto options = parsePracticeOptions(QCoreApplication::arguments(), exitCode);
    if (!options)
        return exitCode;

    QuitOnSignal quitOnSignal;
    PracticeServer server(*options);
    if (!server.listen())
        return 1;
    return QCoreApplication::exec();
}
