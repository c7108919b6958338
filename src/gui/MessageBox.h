// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's modal message box: the application title as its caption, no
// icon (not on its button either), one OK button. Boxes are parented on a
// window of the program so that closing one while the main window sits in the
// tray never ends the program.
namespace MessageBox {

// The text as it is, plain; its words can be selected and copied (a file name,
// an address). A reason, when given, is one more plain sentence below the text.
void show(QWidget* parent, const QString& text, const QString& reason = {});

// The caption of every box: the application title. Kept apart from Qt's
// application display name, which some platforms append to every window's caption.
void setCaption(const QString& caption);
QString caption();

} // namespace MessageBox
