// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Tmd5.h"

// Digests the component's InputString (as local 8-bit bytes, up to the first
// NUL) into its OutputString. The login digests its seed and password with
// MDString instead, so the password never sits in InputString.
inline void hashString(TMD5& md5)
{
    md5.MDString(md5.GetInputString().toLocal8Bit());
}
