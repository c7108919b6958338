// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's modal message box: the application title as its caption, no
// icon, one OK button. Boxes are parented on a window of the program so that
// closing one while the main window sits in the tray never ends the program.
namespace MessageBox {

void show(QWidget* parent, const QString& text);

// The caption of every box: the application title. Kept apart from Qt's
// application display name, which some platforms append to every window's caption.
void setCaption(const QString& caption);
QString caption();

} // namespace MessageBox
