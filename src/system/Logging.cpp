// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/Logging.h"

// Info and above by default: a tick line is what an admin wants to see.
Q_LOGGING_CATEGORY(lcRun, "vaskel.run", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConsole, "vaskel.console", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "vaskel.settings", QtInfoMsg)
