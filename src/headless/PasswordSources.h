// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/LoginSettings.h"

#include <QString>
#include <optional>

// Where the program, run without a window, finds the console password. In this
// order, the first that holds one wins:
//
//   1. the desktop's secret store, the entry the settings dialog saves for this
//      server, when a session bus is there to reach it (never waits longer than
//      the store's time limit);
//   2. the service manager's credential "rcon-password" ($CREDENTIALS_DIRECTORY);
//   3. the file named by --password-file, when it is a private regular file of
//      the user the program runs as (see SecretFile.h);
//   4. the Password key of an older settings file, as the caller read it
//      (readLegacyPassword()).
//
// Never the command line or the environment: other users can read both. One
// line end at the end of a credential or password file is dropped.
//
// A credential that holds no password (the lone NUL byte the system unit puts in
// place of a missing file) ends the search with the reason, naming
// the file the unit loads it from ($VASKEL_BELLCAST_PASSWORD_SOURCE).
//
// A credential or password file that is there but refused ends the search with
// the reason: an admin who put a password somewhere wants to hear why it was not
// taken, not to have the program log in with another one.
struct PasswordSourceResult
{
    std::optional<QString> password;
    QString source; // where the password came from, for the log; never the password itself
    QString error;  // when there is none: why, naming each place looked at or the refusal
};

PasswordSourceResult findServicePassword(const QString& passwordFile /* may be empty */,
                                         const TLoginSettings& login,
                                         const std::optional<QString>& legacyPassword);
