// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>
#include <functional>

class QWidget;

// Opens a web page in the desktop's default browser.
namespace Browser {

// When no browser takes the address (none installed, or none set as the
// default), a box on the window says so and names the address, whose text can
// be selected and copied into a browser by hand.
void open(QWidget* window, const QUrl& address);

// The text of that box.
QString notOpenedText(const QUrl& address);

} // namespace Browser
