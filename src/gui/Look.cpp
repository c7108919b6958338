// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/Look.h"

#include <QDialog>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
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

namespace Look {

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

QFont mainWindowFont()
{
    QFont font = msSansSerif();
    if (QFontInfo(font).family() == QLatin1String("DejaVu Sans"))
        font.setStretch(QFont::Condensed);
    return font;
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

void makeSilverText(QWidget* widget)
{
    widget->setFont(verdana());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Silver);
    widget->setPalette(palette);
    // No background of its own: the picture behind shows through.
    widget->setAutoFillBackground(false);
}

void makeSilverField(QWidget* field)
{
    field->setFont(verdana());
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Silver);
    // Black in every state: the message box stays readable while a run locks it.
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

QPixmap artwork(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    return QIcon(QStringLiteral(":/art/%1.png").arg(name)).pixmap(size, devicePixelRatio);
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

} // namespace Look
