// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vb-bench: the benchmark programs of Vaskel-Bellcast, one per argument.
// They print figures and summary rows; bench/run-benchmarks.sh runs them all
// and gathers the rows into one table. Nothing here passes or fails a build.

#include "Benchmarks.h"
#include "gui/Application.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// Picks one benchmark by the first argument, sets up the application object it needs and returns
// its result as the exit code. A missing or unknown name prints the usage text and gives 2; an
// exception thrown by a benchmark is printed with its name and gives 1. The second argument, where
// a benchmark takes one, is its count.
const char* const Usage =
    "usage: vb-bench BENCHMARK [COUNT]\n"
    "  ticks [20]     tick timing of the main window's timer at 5000 ms, against a coarse timer\n"
    "  multi [10]     spacing of the say lines of one multi-mode pass\n"
    "  idle [2]       CPU time and wake-ups over that many minutes of a run on the 1-minute "
    "interval\n"
    "  memo           reading the display lines of long message lists\n"
    "  rcon [200]     login plus one say on loopback, against plain clients\n"
    "  startup [15] [offscreen|xcb]\n"
    "                 start-up time and memory of the program, against a bare window with the\n"
    "                 same controls and an empty window; xcb on the display in DISPLAY\n"
    "                 (bench/with-tray-display.sh gives one with a tray)\n"
    "  lists          time and peak memory of --headless on 4 MiB message lists of every shape\n"
    "  steps          where the program's start-up time goes, step by step\n"
    "  service [2]    idle cost of ten --headless instances, a bare QGuiApplication and the\n"
    "                 desktop program, over the last of that many minutes\n";

int countArgument(int argc, char* argv[], int fallback)
{
    // The fallback applies when the argument is absent. A given value is raised to at least 1, so
    // "0" and "-5" give 1, and so does text without a leading number, which atoi turns into 0. The
    // benchmarks that take a count can therefore rely on at least one round.
    return argc > 2 ? std::max(1, std::atoi(argv[2])) : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const char* const name = argv[1];
    // This must come before the objects made below: runStartupSteps makes its own application
    // object, and Qt allows one per process. It needs its own catch because it lies outside the
    // shared one.
    if (!std::strcmp(name, "steps")) {
        try {
            return runStartupSteps(argc, argv);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vb-bench steps: %s\n", error.what());
            return 1;
        }
    }
    // A benchmark that shows the main window must be listed here, since widgets cannot be created
    // under a plain QCoreApplication.
    const bool needsWindows = !std::strcmp(name, "ticks") || !std::strcmp(name, "multi") ||
                              !std::strcmp(name, "idle") || !std::strcmp(name, "memo");
    // The window benchmarks run inside the program's own application object, so a
    // failure reaches the same error report as in the program.
    std::unique_ptr<QCoreApplication> app;
    if (needsWindows)
        app = std::make_unique<Application>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    try {
        if (!std::strcmp(name, "ticks"))
            return runTickTiming(countArgument(argc, argv, 20));
        if (!std::strcmp(name, "multi"))
            return runMultiSpacing(countArgument(argc, argv, 10));
        if (!std::strcmp(name, "idle"))
            return runIdleCost(countArgument(argc, argv, 2));
        if (!std::strcmp(name, "memo"))
            return runMemoLines();
        if (!std::strcmp(name, "rcon"))
            return runConsoleRoundTrip(countArgument(argc, argv, 200));
        if (!std::strcmp(name, "lists"))
            return runListShapes();
        // The arguments go by position, so a platform can be given only together with a count, as
        // in "startup 15 xcb".
        if (!std::strcmp(name, "startup"))
            return runStartup(countArgument(argc, argv, 15), argc > 3
                                                                 ? QString::fromLocal8Bit(argv[3])
                                                                 : QStringLiteral("offscreen"));
        // The figures come from the last minute, so at least one minute must pass before it;
        // "service 1" runs for 2.
        if (!std::strcmp(name, "service"))
            return runServiceIdle(std::max(2, countArgument(argc, argv, 2)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vb-bench %s: %s\n", name, error.what());
        return 1;
    }
    std::fputs(Usage, stderr);
    return 2;
}
