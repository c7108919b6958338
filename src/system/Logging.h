// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLoggingCategory>

// The program's log: Qt logging categories on stderr, written by a thread of
// their own (system/LogWriter.h), so a stderr that takes nothing never holds the
// program up. A desktop start from the menu sends it to the session's journal
// or ~/.xsession-errors; a service sends it to the journal. The console
// password never appears in it.
//
//   vaskel.run       one line per tick, per login, per failure of the run
//   vaskel.console   the console connection: time limits, refusals, closes
//   vaskel.settings  the settings file, the message file and the secret store
//   vaskel.log       the log itself: lines lost to a stderr that took nothing
//
// QT_LOGGING_RULES="vaskel.*.debug=true" shows the debug lines too.
Q_DECLARE_LOGGING_CATEGORY(lcRun)
Q_DECLARE_LOGGING_CATEGORY(lcConsole)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
