// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/DesignFonts.h"

#include <QFontInfo>

namespace {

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

} // namespace Look
