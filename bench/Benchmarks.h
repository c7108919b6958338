// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

// The benchmarks of vb-bench, one per file; each prints its details and its
// summary rows and returns the process's exit code. The GUI ones expect the
// application object to exist already.
int runTickTiming(int ticks);
int runMultiSpacing(int lines);
int runIdleCost(int minutes);
int runMemoLines();
int runConsoleRoundTrip(int rounds);
// platform: "offscreen", or "xcb" on the display in DISPLAY.
int runStartup(int runs, const QString& platform);
// Starts the program without a window on 4 MiB lists of every shape.
int runListShapes();
// Starts programs of its own; needs only a core application object.
int runServiceIdle(int minutes);
// Makes its own application object, like the program's entry.
int runStartupSteps(int argc, char* argv[]);
