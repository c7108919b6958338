#pragma once

#include "SharedTypes.h"

#include <QString>
#include <optional>

// Where a program without a window finds the console password, in order: the
// desktop's secret store when a session bus is there, the service manager's
// credential ($CREDENTIALS_DIRECTORY/rcon-password), the password file (a
// regular file of this user that no one else may read), the legacy Password
// key (login.RconPassword as read from the settings file).
struct PasswordSourceResult
{
    std::optional<QString> password;
    QString source; // where it came from, for the log; never the password
    QString error;  // why there is none, in one line
};

PasswordSourceResult findServicePassword(const QString& passwordFile, const TLoginSettings& login);
