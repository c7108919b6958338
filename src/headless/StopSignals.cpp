// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/StopSignals.h"

#include "system/StopRequest.h"

// The platform's half of the class is StopSignals_unix.cpp or StopSignals_win.cpp.

void StopSignals::reloadUnlessStopping()
{
    // A stop wins over a reload that came with it.
    if (!StopRequest::requested())
        emit reloadRequested();
}
