// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/ProgramState.h"

TLoginSettings LoginSettings;
TRotationState RotationState;
PasswordLoader* LoginPassword = nullptr;
