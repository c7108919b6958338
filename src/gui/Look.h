// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "layout/DesignFonts.h"

#include <QFont>
#include <QStringList>

class QDialog;
class QLabel;
class QPixmap;
class QSize;
class QString;
class QWidget;

// The look the program's three windows share: the fonts they were drawn with
// (layout/DesignFonts.h), silver texts and fields over a background picture,
// the artwork, and a fixed-size window in the middle of the screen.
namespace Look {

// A fixed-size dialog with a title bar and a close box, nothing else.
void makeFixedDialog(QDialog* dialog, const QString& caption, const QSize& clientSize);

// Silver Verdana text straight on the background picture (labels, check boxes).
void makeSilverText(QWidget* widget);
// A text field or box in Verdana with a silver background and black text, also
// while it is disabled.
void makeSilverField(QWidget* field);

// A picture of the program's artwork by name, the @2x variant on high-DPI screens.
QPixmap artwork(const QString& name, const QSize& size, qreal devicePixelRatio);

// Shows the artwork at a Qt resource path. The label keeps the given geometry
// until the artwork is there, then takes the picture's own size.
void showPicture(QLabel* label, const QString& resourcePath);

// Centres a top-level window on the screen it will appear on.
void centreOnScreen(QWidget* window);

} // namespace Look
