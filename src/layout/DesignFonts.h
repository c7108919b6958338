// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QStringList>

// The fonts the program's windows were drawn with. They live below the windows
// because the run without a window lays its lines out in the message box's font
// too, and that run must not pull in the widgets.
namespace Look {

// The design fonts are Windows fonts; where they are missing DejaVu Sans stands
// in. Sizes are in pixels so the fixed layouts do not move with the screen's DPI.
QFont designFont(const QStringList& families);
QFont msSansSerif();
QFont verdana();
QFont arial();
// The main window's font. Where DejaVu Sans stands in for the narrow "MS Sans
// Serif", its condensed face keeps the texts inside their controls ("15 minutes"
// in the 80-pixel interval choice).
QFont mainWindowFont();

} // namespace Look
