// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/MessageBox.h"

#include "gui/TestSeams.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <utility>

namespace {
MessageBox::Interceptor& interceptor()
{
    static MessageBox::Interceptor current;
    return current;
}

QString& captionStorage()
{
    static QString caption;
    return caption;
}
} // namespace

namespace MessageBox {

void show(QWidget* parent, const QString& text, const QString& reason)
{
    if (interceptor()) {
        interceptor()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, captionStorage(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!reason.isEmpty()) {
        box.setInformativeText(reason);
        // A reason may quote what a server answered: never taken for markup.
        if (auto* below = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            below->setTextFormat(Qt::PlainText);
            below->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
    }
    // Styles that give dialog buttons their standard icons put a check mark on OK.
    for (QAbstractButton* button : box.buttons())
        button->setIcon(QIcon());
    box.exec();
}

void setCaption(const QString& caption)
{
    captionStorage() = caption;
}

QString caption()
{
    return captionStorage();
}

Interceptor setInterceptor(Interceptor replacement)
{
    return std::exchange(interceptor(), std::move(replacement));
}

} // namespace MessageBox
