// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/Browser.h"

#include "gui/MessageBox.h"
#include "gui/TestSeams.h"

#include <QDesktopServices>
#include <utility>

namespace {
// Returned by reference, so open() and setInterceptor() work on the same object, made on the first
// call.
Browser::Interceptor& interceptor()
{
    static Browser::Interceptor current;
    return current;
}
} // namespace

namespace Browser {

void open(QWidget* window, const QUrl& address)
{
    // While an interceptor is set, the address goes to it alone; a false result from either way
    // leads to the message box.
    const bool opened = interceptor() ? interceptor()(address) : QDesktopServices::openUrl(address);
    if (!opened)
        MessageBox::show(window, notOpenedText(address));
}

QString notOpenedText(const QUrl& address)
{
    return QStringLiteral("No web browser could open this page:\n\n%1").arg(address.toString());
}

Interceptor setInterceptor(Interceptor replacement)
{
    // The previous interceptor is handed back, so a caller can put it back later.
    return std::exchange(interceptor(), std::move(replacement));
}

} // namespace Browser
