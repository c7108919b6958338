// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QUrl>

// The web pages the banner and the info dialog open, kept in one place.
namespace WebAddresses {

inline QUrl programmerPage()
{
    return QUrl(QStringLiteral("https://vaskel-bellcast.example.org/"));
}

inline QUrl groupPage()
{
    return QUrl(QStringLiteral("https://bellcast-squad.example.org/"));
}

} // namespace WebAddresses
