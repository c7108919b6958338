// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/FontDatabaseWarmUp.h"

// Qt reads the fonts from the system's own font list here, with nothing to load ahead.
FontDatabaseWarmUp::FontDatabaseWarmUp() = default;

FontDatabaseWarmUp::~FontDatabaseWarmUp() = default;

void FontDatabaseWarmUp::wait()
{}
