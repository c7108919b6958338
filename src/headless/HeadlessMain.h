// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct CommandLine;

// Runs the broadcast without a window until a stop or a failure; returns the
// exit status (see ExitStatus.h).
int runHeadless(int& argc, char** argv, const CommandLine& commandLine);
