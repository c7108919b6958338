// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QStringList>

class QDialog;
class QLabel;
class QPixmap;
class QSize;
class QString;
class QWidget;

// The look the program's three windows share: the fonts they were drawn with,
// silver texts and fields over a background picture, the artwork, and a
// fixed-size window in the middle of the screen.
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
