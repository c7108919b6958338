#include "DialogLook.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QScreen>

namespace {

// The silver of the original design (clSilver).
const QColor Silver(0xC0, 0xC0, 0xC0);

// Height -11 in the design: 11 pixels from the top of the tallest glyph down.
constexpr int DesignPixelSize = 11;

} // namespace

namespace DialogLook {

QFont designFont(const QStringList& families)
{
    QFont font;
    font.setFamilies(families + QStringList{QStringLiteral("DejaVu Sans")});
    font.setPixelSize(DesignPixelSize);
    return font;
}

QFont msSansSerif()
{
    return designFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")});
}

QFont verdana()
{
    return designFont({QStringLiteral("Verdana")});
}

QFont arial()
{
    // Liberation Sans has Arial's metrics, so the credit lines keep their width.
    return designFont({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
}

void makeFixedDialog(QDialog* dialog, const QString& caption, const QSize& clientSize)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowIcon(QIcon(QStringLiteral(":/art/icon.png")));
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(clientSize);
    dialog->setSizeGripEnabled(false);
}

void makeSilverLabel(QLabel* label)
{
    label->setFont(verdana());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Silver);
    label->setPalette(palette);
    // No background of its own: the picture behind shows through.
    label->setAutoFillBackground(false);
}

void makeSilverField(QLineEdit* field)
{
    field->setFont(verdana());
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Silver);
    field->setPalette(palette);
}

void showPicture(QLabel* label, const QString& resourcePath)
{
    const QPixmap picture(resourcePath);
    if (picture.isNull())
        return;
    label->setPixmap(picture);
    label->resize(picture.deviceIndependentSize().toSize());
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace DialogLook
