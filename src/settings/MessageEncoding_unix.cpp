// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/MessageEncoding.h"

bool ansiCodePageIsUtf8()
{
    return true; // the system's 8-bit encoding is UTF-8 on every Unix
}
