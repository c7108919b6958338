// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/ServiceLog.h"

bool stderrIsJournal()
{
    return false; // the journal is systemd's
}

bool serviceLogForcesStderr(bool)
{
    // A Windows program without a console window gives Qt's log lines to the
    // debugger alone; this log belongs on stderr, a console or a file alike.
    return true;
}
