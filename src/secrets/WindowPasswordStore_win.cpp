// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "secrets/WindowPasswordStore.h"

void useWindowPasswordStore()
{
    // The Credential Manager lives in a system library every window program
    // loads anyway, and answers at once: the window asks it in process.
}
