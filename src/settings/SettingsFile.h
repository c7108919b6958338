#pragma once

#include "SharedTypes.h"

#include <QString>

// The settings file: login settings in section "Login", run settings in
// section "Bellcast". Each call opens the file anew. Writes replace the file
// atomically and throw VbError naming the file when they fail.

struct RunSettings
{
    QString Interval = Defaults::interval();
    bool Multi = false;
};

enum class PasswordSaveResult
{
    Stored,       // the password is in the desktop's secret store
    NotRemembered // no secret store could be reached: the password was not stored anywhere
};

bool settingsFileExists();

// Host-IP, RCON-Port, then the password (secret store first, the legacy file key second).
TLoginSettings loadLoginSettings();
// Host-IP, RCON-Port and the legacy Password key, from the file alone: for a
// program without a desktop, which looks for the password itself.
TLoginSettings loadLoginSettingsFromFile();
// Host-IP, RCON-Port, then the password into the secret store; any Password key
// in the file is removed. The password is never written into the file.
// NotRemembered is no failure: the caller still takes the settings into use and
// shows passwordNotRememberedText(). Throws VbError naming the file when the
// file cannot be written; the secret store is only changed once the file's
// place has been found writable.
PasswordSaveResult saveLoginSettings(const TLoginSettings& settings);

RunSettings loadRunSettings();
void saveRunSettings(const RunSettings& settings);

// The text the user is shown when the password could not be stored securely.
QString passwordNotRememberedText();
