// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/LoginSettings.h"

#include <QString>
#include <optional>

// Where the program, run without a window, finds the console password; the first
// that holds one wins: the desktop's secret store (when a session bus reaches
// it), the credential "rcon-password" ($CREDENTIALS_DIRECTORY), the private file
// of --password-file (SecretFile.h), the Password key of an older settings file.
// Never the command line or the environment: other users can read both. A source
// that is there but refused, or a credential holding no password, ends the
// search with the reason: the admin wants to hear why, not another password.
struct PasswordSourceResult
{
    std::optional<QString> password;
    QString source; // where the password came from, for the log; never the password itself
    QString error;  // when there is none: why, naming each place looked at or the refusal
};

PasswordSourceResult findServicePassword(const QString& passwordFile /* may be empty */,
                                         const TLoginSettings& login);
