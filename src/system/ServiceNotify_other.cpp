// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where no service manager speaks the notify protocol (Windows, macOS): there
// is nobody to tell, and no watchdog to feed.

#include "system/ServiceNotify.h"

namespace ServiceNotify {

bool send(const QByteArray& /*state*/)
{
    return false;
}

bool ping()
{
    return false;
}

std::optional<std::chrono::microseconds> watchdogPeriod()
{
    return std::nullopt;
}

} // namespace ServiceNotify
