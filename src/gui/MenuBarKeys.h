// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMenuBar;

// Makes a window's menu bar reachable from the keyboard, as on every desktop:
// Alt or F10 highlights its first item, the arrow keys move the highlight,
// Enter opens the item, Escape (or Alt or F10 again) goes back to the control
// that had the focus. The items and their texts stay as they are.
namespace MenuBarKeys {

void enable(QMenuBar* menuBar);

} // namespace MenuBarKeys
