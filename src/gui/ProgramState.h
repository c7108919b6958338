// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "run/RotationState.h"
#include "settings/LoginSettings.h"

// Program-wide state: the login settings the next connection uses (set at
// start-up from the settings file and by the settings dialog's Save) and where
// the rotation through the message lines stands.
extern TLoginSettings LoginSettings;
extern TRotationState RotationState;

class PasswordLoader;
// Fills in LoginSettings.RconPassword from the secret store in the background;
// owned by the main window, null while there is none.
extern PasswordLoader* LoginPassword;
