// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// The program's log: Qt logging categories on stderr, written by a thread of
// their own (system/LogWriter.h); the console password never appears in it.
//   vaskel.run, vaskel.console, vaskel.settings, vaskel.log (lines lost)
// QT_LOGGING_RULES="vaskel.*.debug=true" shows the debug lines too.
Q_DECLARE_LOGGING_CATEGORY(lcRun)
Q_DECLARE_LOGGING_CATEGORY(lcConsole)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
