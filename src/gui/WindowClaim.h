// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "files/DirectoryClaim.h"

#include <QString>

// Claims the start directory for this window before any window exists. When a
// window of another running instance has it, says so in one box and returns
// false: the program then ends, having read and written nothing. When no claim
// can be made at all, the window starts all the same and the log says why.
bool claimWindowDirectory(DirectoryClaim& claim, const QString& directory);

// The box's text for a directory another window has.
QString directoryInUseText(const QString& directory);
