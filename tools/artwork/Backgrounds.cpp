// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows' background pictures.

#include "ArtworkKit.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <numbers>

namespace Artwork {

void paintMainBackground(QPainter& painter)
{
    const QSize size(380, 240);
    paintGround(painter, size, 0x5eed0001);
    // The mast and its waves fill the corner right of the banner.
    paintWaves(painter, QPointF(352, 182), 100, 95, 4, 12.5, withAlpha(Amber, 150));
    paintMast(painter, QPointF(352, 182), 236, 13);
    // Stencilled marking in the corner left of the banner.
    painter.save();
    painter.translate(34, 208);
    painter.rotate(-8);
    stencilText(painter, QRectF(-34, -14, 68, 28), QStringLiteral("RCON\nNET-1"), stencilFont(10),
                withAlpha(Khaki, 90), Qt::AlignCenter);
    painter.restore();
    // A thin signal line under the message box area.
    painter.setPen(QPen(withAlpha(Amber, 60), 1));
    painter.drawLine(QPointF(15, 118.5), QPointF(365, 118.5));
}

void paintSettingsBackground(QPainter& painter)
{
    const QSize size(320, 110);
    paintGround(painter, size, 0x5eed0002);
    paintWaves(painter, QPointF(300, 104), 100, 80, 5, 11, withAlpha(Amber, 130));
    paintMast(painter, QPointF(300, 70), 108, 9);
    stencilText(painter, QRectF(6, 74, 66, 30), QStringLiteral("LINK\nSETUP"), stencilFont(10),
                withAlpha(Khaki, 80), Qt::AlignCenter);
}

void paintInfoBackground(QPainter& painter)
{
    const QSize size(400, 280);
    paintGround(painter, size, 0x5eed0003);
    // A darker band for the two credit lines.
    painter.fillRect(QRectF(0, 222, 400, 58), withAlpha(Qt::black, 70));
    painter.setPen(QPen(withAlpha(Amber, 90), 1));
    painter.drawLine(QPointF(12, 222.5), QPointF(388, 222.5));
    paintWaves(painter, QPointF(372, 262), 100, 80, 4, 10, withAlpha(Amber, 120));
    paintWaves(painter, QPointF(28, 262), 0, 80, 4, 10, withAlpha(Amber, 120));
}

} // namespace Artwork
