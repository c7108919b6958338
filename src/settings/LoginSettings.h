// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What a fresh installation starts with, and what a missing settings key reads as.
namespace Defaults {
inline QString hostIP()
{
    return QStringLiteral("127.0.0.1");
}
inline QString rconPort()
{
    return QStringLiteral("6711");
}
} // namespace Defaults

// The login settings in memory: what the next connection uses.
struct TLoginSettings
{
    QString HostIP = Defaults::hostIP();
    QString RconPort = Defaults::rconPort(); // text as typed; a run converts it once
    QString RconPassword;

    bool operator==(const TLoginSettings&) const = default;
};

// Whether two logins are those of one server: the same entry in the secret store.
inline bool sameServer(const TLoginSettings& a, const TLoginSettings& b)
{
    return a.HostIP == b.HostIP && a.RconPort == b.RconPort;
}
