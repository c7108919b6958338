// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "system/ProcessHardening.h"

void hardenProcess()
{
    // Windows has no SIGXFSZ (a write past a quota fails with an error code),
    // and no core size limit: crash dumps are the system's Error Reporting's.
}
