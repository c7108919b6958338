// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/Browser.h"

#include "gui/TestSeams.h"

#include <QDesktopServices>
#include <utility>

namespace {
Browser::Interceptor& interceptor()
{
    static Browser::Interceptor current;
    return current;
}
} // namespace

namespace Browser {

void open(const QUrl& address)
{
    if (interceptor()) {
        interceptor()(address);
        return;
    }
    QDesktopServices::openUrl(address);
}

Interceptor setInterceptor(Interceptor replacement)
{
    return std::exchange(interceptor(), std::move(replacement));
}

} // namespace Browser
