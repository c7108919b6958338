// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QComboBox;

// Gives the rows of a drop-down list's pop-up a fixed height in pixels, drawn
// as the style draws them. Styles that draw the pop-up as a menu make its rows
// as high as menu items (about 21 pixels), where the window's design has 13.
void setPopupRowHeight(QComboBox* comboBox, int height);
