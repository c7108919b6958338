// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/MessageBox.h"

#include "gui/TestSeams.h"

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

void show(QWidget* parent, const QString& text)
{
    if (interceptor()) {
        interceptor()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, captionStorage(), text, QMessageBox::Ok, parent);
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
