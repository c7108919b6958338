// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The info dialog's two pictures: the group's patch and the programmer at his radio.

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

// The sponsoring group's picture: an embroidered unit patch.
void paintGroup(QPainter& painter)
{
    const QSizeF size(149, 198);
    painter.fillRect(QRectF(QPointF(0, 0), size), OliveDark);

    // The outline is mirrored about x = 74.5, half the width, and is drawn twice: as the filled
    // patch and, shrunk, as the stitching.
    QPainterPath shield;
    shield.moveTo(14, 20);
    shield.lineTo(135, 20);
    shield.lineTo(135, 112);
    shield.cubicTo(135, 148, 100, 168, 74.5, 184);
    shield.cubicTo(49, 168, 14, 148, 14, 112);
    shield.closeSubpath();

    QLinearGradient cloth(0, 20, 0, 184);
    cloth.setColorAt(0, OliveLight);
    cloth.setColorAt(1, Olive);
    painter.setPen(QPen(Khaki, 3));
    painter.setBrush(cloth);
    painter.drawPath(shield);
    // Stitching just inside the border.
    QPen stitch(withAlpha(Khaki, 200), 1, Qt::DashLine);
    // Dash lengths count in pen widths.
    stitch.setDashPattern({2, 2});
    painter.setPen(stitch);
    painter.setBrush(Qt::NoBrush);
    painter.save();
    // Shrinks the outline about the middle of the shield: (74.5, 102) goes to the origin, the
    // scaling happens there, and the point goes back. The left edge moves from 14 to 18.84 and the
    // top from 20 to 25.74. Without the shifts the outline would slide towards the picture's top
    // left corner.
    painter.translate(74.5, 102);
    painter.scale(0.92, 0.93);
    painter.translate(-74.5, -102);
    painter.drawPath(shield);
    painter.restore();

    // Star over three chevrons.
    QPolygonF star;
    // Ten points 36 degrees apart alternate between radius 16 and 6.5. The first angle points
    // straight up, as y grows downwards, so the top tip is at (74.5, 36).
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal r = i % 2 ? 6.5 : 16;
        star << QPointF(74.5 + r * std::cos(angle), 52 + r * std::sin(angle));
    }
    painter.setPen(QPen(OliveDark, 1));
    painter.setBrush(Amber);
    painter.drawPolygon(star);
    painter.setBrush(Khaki);
    for (int i = 0; i < 3; ++i) {
        // The chevrons start at 78, 93 and 108 and are 8 thick, so 7 units of cloth show between
        // them; the last ends at 130, clear of the scroll at 138.
        const qreal y = 78 + i * 15;
        QPolygonF chevron({QPointF(36, y + 14), QPointF(74.5, y), QPointF(113, y + 14),
                           QPointF(113, y + 22), QPointF(74.5, y + 8), QPointF(36, y + 22)});
        painter.drawPolygon(chevron);
    }

    // Scroll with the group's name.
    const QRectF scroll(8, 138, 133, 24);
    // The scroll is six units wider than the shield on both sides and painted after it, so it lies
    // across the patch.
    painter.setPen(QPen(OliveDark, 1));
    painter.setBrush(Khaki);
    painter.drawRoundedRect(scroll, 4, 4);
    stencilText(painter, scroll, QStringLiteral("BELLCAST SQUAD"), stencilFont(13), OliveDark,
                Qt::AlignCenter);
    stencilText(painter, QRectF(0, 4, 149, 14), QStringLiteral("\u2022 SPONSOR \u2022"),
                stencilFont(10), withAlpha(Khaki, 200), Qt::AlignCenter);
}

// The programmer's picture: an operator with a headset at a radio console.
void paintProgrammer(QPainter& painter)
{
    const QSizeF size(200, 198);
    QLinearGradient back(0, 0, 0, size.height());
    back.setColorAt(0, SteelDark);
    back.setColorAt(1, QColor(0x0b, 0x0d, 0x0e));
    painter.fillRect(QRectF(QPointF(0, 0), size), back);

    // Scope screen with a signal trace behind the operator.
    const QRectF screen(12, 14, 176, 70);
    painter.setPen(QPen(withAlpha(Khaki, 120), 1));
    painter.setBrush(QColor(0x10, 0x1a, 0x10));
    painter.drawRoundedRect(screen, 6, 6);
    painter.setPen(QPen(withAlpha(QColor(0x7c, 0xc4, 0x6a), 40), 0.6));
    // The screen spans 12 to 188, so the lines run from 23 to 177, and the strict comparison
    // leaves out one on the right border.
    for (qreal x = screen.left() + 11; x < screen.right(); x += 11)
        painter.drawLine(QPointF(x, screen.top() + 2), QPointF(x, screen.bottom() - 2));
    for (qreal y = screen.top() + 10; y < screen.bottom(); y += 10)
        painter.drawLine(QPointF(screen.left() + 2, y), QPointF(screen.right() - 2, y));
    QPainterPath trace;
    for (int i = 0; i <= 170; ++i) {
        const qreal x = screen.left() + 3 + i;
        // The swing of at most 22 around the centre at 49 stays within the screen, and the decay
        // brings it down to about 6.5 at the right end.
        const qreal y = screen.center().y() +
                        22 * std::sin(i / 9.0) * std::exp(-i / 140.0) * std::cos(i / 31.0);
        // A path whose first call is lineTo would begin at (0, 0) and draw a stray line from
        // there.
        i == 0 ? trace.moveTo(x, y) : trace.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(0x9c, 0xe0, 0x7c), 1.5));
    // The trace is an open path, and the brush left from the screen would fill the area between
    // the curve and its chord.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trace);

    // Shoulders and head in silhouette.
    QPainterPath body;
    body.moveTo(30, 198);
    body.cubicTo(34, 150, 62, 140, 100, 140);
    body.cubicTo(138, 140, 166, 150, 170, 198);
    body.closeSubpath();
    QLinearGradient jacket(0, 140, 0, 198);
    jacket.setColorAt(0, OliveLight);
    jacket.setColorAt(1, Olive);
    painter.setPen(QPen(withAlpha(Khaki, 90), 1));
    painter.setBrush(jacket);
    painter.drawPath(body);
    // Neck and head go over the jacket in this order, so the head hides the top of the neck.
    painter.setBrush(QColor(0x2e, 0x2a, 0x24));
    painter.drawRoundedRect(QRectF(88, 126, 24, 20), 6, 6);
    painter.setBrush(QColor(0x3a, 0x35, 0x2c));
    painter.drawEllipse(QPointF(100, 104), 27, 31);

    // Headset: band, ear cups and the microphone boom.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Silver, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(69, 70, 62, 66), 20 * 16, 140 * 16);
    painter.setPen(QPen(OliveDark, 1));
    painter.setBrush(Steel);
    painter.drawRoundedRect(QRectF(64, 94, 12, 24), 4, 4);
    painter.drawRoundedRect(QRectF(124, 94, 12, 24), 4, 4);
    painter.setPen(QPen(Silver, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The boom is only a stroke, so the cups' brush has to go. It starts inside the left cup, and
    // the amber microphone drawn afterwards covers its other end.
    painter.setBrush(Qt::NoBrush);
    QPainterPath boom;
    boom.moveTo(70, 116);
    boom.quadTo(72, 134, 92, 132);
    painter.drawPath(boom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Amber);
    painter.drawEllipse(QPointF(94, 132), 3.5, 3);

    // Name tape.
    const QRectF tape(112, 168, 52, 14);
    painter.setPen(QPen(OliveDark, 1));
    painter.setBrush(Khaki);
    painter.drawRect(tape);
    stencilText(painter, tape, QStringLiteral("VASKEL"), stencilFont(10), OliveDark,
                Qt::AlignCenter);
}

} // namespace Artwork
