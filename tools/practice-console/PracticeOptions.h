// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "EngineAnswers.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

// What the practice console is told on its command line: where to listen, the
// password, and the faults it should act out.
struct PracticeOptions
{
    quint16 port = 4711; // 0: any free port (the first output line tells which)
    QByteArray password; // as local 8-bit bytes, as a client digests it

    QByteArray seed; // not empty: every greeting has this login seed instead of a random one

    int greetingChunks = 3;        // the greeting's three lines in 1, 2 or 3 writes
    int chunkDelayMs = 25;         // pause between those writes
    bool noGreeting = false;       // accept and never greet
    int greetingBytewiseMs = -1;   // >= 0: the greeting one byte at a time over that long
    int garbageGreetingBytes = -1; // >= 0: that many random bytes, never a seed line
    bool resetDuringGreeting = false;

    bool keepOpenAfterFailedLogin = false;
    bool ignoreLinesBeforeLogin = false;
    bool silentLogin = false;

    bool closeAfterLogin = false;
    int closeAfterSays = -1; // >= 1: close after that many say commands
    bool stopReading = false;
    bool floodReplies = false;
    QByteArray refuseSays;          // not empty: say commands are answered with this instead of run
    int answerDelayMs = 0;          // the 0x04 that ends an answer comes this much later
    int hangAfterSays = -1;         // >= 1: after that many says the whole server stops answering
    int dropSilentlyAfterSays = -1; // >= 1: after that many says a connection goes silent
    int unconfirmedAfterSays = -1;  // >= 1: after that many says (all connections) none is run

    int loginTimeLimitMs = 30000; // a client not logged in by then is closed
    int maxClients = 16;          // connections beyond this are closed at once

    bool timestamps = false; // event lines after the first start with the monotonic time
    bool hexSays = false;    // say events give the bytes in hex, not the text the game shows

    EngineState engine; // what the queries of the game's state answer
};

// Parses the arguments (including the program name). On --help, prints the help
// and returns nothing with exitCode 0; on a bad argument, prints why to stderr
// and returns nothing with exitCode 2.
std::optional<PracticeOptions> parsePracticeOptions(const QStringList& arguments, int& exitCode);
