#pragma once

struct CommandLine;

// Runs the broadcast without a window until a stop or a failure; returns the
// exit status (see ExitStatus.h).
int runHeadless(int& argc, char** argv, const CommandLine& commandLine);
