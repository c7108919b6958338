#pragma once

#include <QFont>
#include <QStringList>

class QDialog;
class QLabel;
class QLineEdit;
class QSize;
class QString;
class QWidget;

// The look the program's dialogs share: the fonts they were drawn with, silver
// captions over a background picture, and a fixed-size window in the middle of
// the screen.
namespace DialogLook {

// The design fonts are Windows fonts; where they are missing DejaVu Sans stands
// in. Sizes are in pixels so the fixed layouts do not move with the screen's DPI.
QFont designFont(const QStringList& families);
QFont msSansSerif();
QFont verdana();
QFont arial();

// A fixed-size dialog with a title bar and a close box, nothing else.
void makeFixedDialog(QDialog* dialog, const QString& caption, const QSize& clientSize);

// Silver Verdana text straight on the background picture.
void makeSilverLabel(QLabel* label);
void makeSilverField(QLineEdit* field);

// Shows the artwork at a Qt resource path. The label keeps the given geometry
// until the artwork is there, then takes the picture's own size.
void showPicture(QLabel* label, const QString& resourcePath);

// Centres a top-level window on the screen it will appear on.
void centreOnScreen(QWidget* window);

} // namespace DialogLook
