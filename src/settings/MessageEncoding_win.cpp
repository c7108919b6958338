// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/MessageEncoding.h"

#include <windows.h>

bool ansiCodePageIsUtf8()
{
    return GetACP() == CP_UTF8;
}
