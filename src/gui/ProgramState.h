// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/RotationState.h"
#include "settings/LoginSettings.h"

// What the window's run keeps between ticks: the login the next connection uses
// (read from the settings file at start-up, completed by the password loader,
// replaced by the settings dialog's Save) and where the rotation through the
// message lines stands. Made once by the program's entry and handed to the main
// window, which is the only one to change it. (Where the files live is the
// process's start directory; see settings/Paths.h.)
struct ProgramState
{
    TLoginSettings LoginSettings;
    TRotationState RotationState;
};
