// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// "host:port", the one way the program writes a server's address: in log lines,
// in the reasons it gives, and in the names of stored passwords.
inline QString hostPortText(const QString& host, const QString& port)
{
    return host + QLatin1Char(':') + port;
}
