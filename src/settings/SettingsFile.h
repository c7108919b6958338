// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "secrets/SecretStore.h"
#include "settings/IntervalChoices.h"
#include "settings/LoginSettings.h"

#include <QString>
#include <optional>

// The settings file: login settings in section "Login", run settings in
// section "Bellcast". Each call opens the file anew. Writes replace the file
// atomically and throw VbError naming the file when they fail.

struct RunSettings
{
    QString Interval = Defaults::interval();
    bool Multi = false;
    // Send nothing while nobody is on the server. Only read: the window has no
    // control for it, and its Save leaves the key as the admin wrote it.
    bool SkipEmptyServer = false;
};

// The login settings together with what the secret store said about the password.
struct LoadedLoginSettings : TLoginSettings
{
    // Unreachable: the password is the fallback (the legacy key or empty), not
    // necessarily what the store holds for this server.
    SecretStore::Status PasswordStatus = SecretStore::Status::NotFound;
};

enum class PasswordSaveResult
{
    Stored,        // the password is in the desktop's secret store
    NotRemembered, // no secret store could be reached: the password was not stored anywhere
    LeftAlone      // the caller asked to keep the stored password as it is
};

enum class PasswordChange
{
    Replace, // store the given password for the server
    Keep     // leave the stored password (store entry and legacy key) as it is
};

bool settingsFileExists();

// "Cannot read <file>: <reason>" when something is at the settings file's place
// that is read as missing (a FIFO, a device, a directory, a file larger than
// 1 MiB); nothing when the file is missing or readable.
std::optional<QString> settingsFileReadProblem();

// Host-IP and RCON-Port only; the password is left empty, for PasswordLoader to fill in.
TLoginSettings loadServerSettings();
// The plain-text Password key of files from earlier versions; none when the
// key is missing (present and empty is an empty password).
std::optional<QString> readLegacyPassword();
// The same, empty when there is none.
QString loadLegacyPassword();
// What a store's answer makes the password of the server that the file names:
// the stored secret when found, else the legacy key, else the empty text.
QString passwordFromAnswer(const SecretStore::ReadResult& answer);

// Host-IP, RCON-Port, then the password (the server's store entry first, the
// legacy file key second), waiting for the store at most its time limit.
LoadedLoginSettings loadLoginSettings();

// Host-IP, RCON-Port, then (with Replace) the password into the server's store
// entry, never into the file, whose Password key goes. NotRemembered is no
// failure (show passwordNotRememberedText()). A failed save changes nothing: the
// file is written and flushed, then the store, then the file is put in place,
// and the entry is put back if that fails (an entry whose old state cannot be
// read is not written). Throws VbError "Cannot write <file>: <reason>".
PasswordSaveResult saveLoginSettings(const TLoginSettings& settings,
                                     PasswordChange change = PasswordChange::Replace);

RunSettings loadRunSettings();
void saveRunSettings(const RunSettings& settings);

// The text the user is shown when the password could not be stored securely.
QString passwordNotRememberedText();
