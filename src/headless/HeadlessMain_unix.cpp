// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "headless/HeadlessMain.h"

// A program started from a terminal has it already, and the offscreen
// platform finds the system's fonts through fontconfig.
void useParentConsole()
{}

void useSystemFontsOffscreen()
{}
