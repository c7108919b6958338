// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct CommandLine;

// Runs the broadcast without a window until a stop or a failure; returns the
// exit status (see ExitStatus.h).
int runHeadless(int& argc, char** argv, const CommandLine& commandLine);

// What the platform needs before the run without a window starts
// (HeadlessMain_unix.cpp, HeadlessMain_win.cpp); nothing on Linux and macOS.
//
// The Windows program is a GUI program, which starts without a console. Run
// from a console window, it joins that console, so Ctrl+C or closing the
// window reaches it; its log lines show there unless the output is redirected
// (a file, a pipe, a service wrapper), which stays where it was sent.
void useParentConsole();
// Qt's offscreen platform on Windows reads fonts from one folder only, its own
// lib/fonts, which an installation does not have: without the system's fonts
// the lines would be measured in no font at all and cut where the window never
// cuts them.
void useSystemFontsOffscreen();
