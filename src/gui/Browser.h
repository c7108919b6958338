// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>
#include <functional>

// Opens a web page in the desktop's default browser.
namespace Browser {

void open(const QUrl& address);

} // namespace Browser
