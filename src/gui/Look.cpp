// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/Look.h"

#include "gui/ArtworkAhead.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QScreen>

namespace {

// The silver of the original design (clSilver).
const QColor Silver(0xC0, 0xC0, 0xC0);

} // namespace

namespace Look {

void makeFixedDialog(QDialog* dialog, const QString& caption, const QSize& clientSize)
{
    dialog->setWindowTitle(caption);
    // The icon is the application's, as for every window of the program.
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
    // Decoded ahead only at a ratio of 1, where the icon below takes the file itself.
    if (devicePixelRatio == 1.0) {
        QImage ahead = ArtworkAhead::take(name);
        if (ahead.size() == size)
            return QPixmap::fromImage(std::move(ahead));
    }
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
