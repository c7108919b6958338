// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program icon, the tray picture and the banner: the bell emblem in its settings.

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

// Places the bell emblem in three settings. The icon derives its measures from the size it is
// given, while the banner works on a fixed 243 by 60 plate. The tray picture first renders the
// emblem offscreen at four times its 16 units, because its outline is made from the finished
// shape. In each setting the width of the box handed to paintBellEmblem decides how many waves
// appear.
void paintIcon(QPainter& painter, int size)
{
    const qreal s = size;
    const qreal margin = s <= 16 ? 0 : s * 0.04;
    const QRectF plate(margin, margin, s - 2 * margin, s - 2 * margin);
    const qreal corner = s * 0.18;

    QLinearGradient gradient(0, plate.top(), 0, plate.bottom());
    gradient.setColorAt(0, OliveLight);
    gradient.setColorAt(1, OliveDark);
    painter.setPen(QPen(Khaki.darker(140), std::max(1.0, s / 32)));
    painter.setBrush(gradient);
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);

    if (s >= 48) {
        // Rivets in the plate's corners.
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Khaki, 160));
        const qreal inset = s * 0.12;
        const qreal r = s * 0.022;
        for (const QPointF& p : {QPointF(inset, inset), QPointF(s - inset, inset),
                                 QPointF(inset, s - inset), QPointF(s - inset, s - inset)})
            painter.drawEllipse(p, r, r);
    }
    // At size 48 the box is 40.32 wide, just enough for three waves; size 32 leaves 26.88 and two,
    // size 16 leaves 14.72 and one.
    paintBellEmblem(painter, plate.adjusted(s * 0.04, s * 0.06, -s * 0.04, 0), Khaki, Amber);
}

// The tray picture: the bell and one pair of waves, outlined so it shows on light
// and dark panels alike.
void paintTray(QPainter& painter)
{
    QImage shape = render(QSize(16, 16), 4, [](QPainter& p) {
        paintBellEmblem(p, QRectF(0, 0.5, 16, 16), Amber, Amber);
    });
    QImage outline = shape;
    QPainter op(&outline);
    // SourceIn weights the new colour with the alpha already in the image, which leaves a dark
    // silhouette. Painting on outline detaches it from shape, whose pixels stay as they were.
    op.setCompositionMode(QPainter::CompositionMode_SourceIn);
    op.fillRect(outline.rect(), withAlpha(OliveDark, 220));
    op.end();
    painter.save();
    painter.scale(0.25, 0.25);
    // Three pixels at four times the size are 0.75 units, so the copies stick out as a thin rim
    // around the shape drawn over them.
    for (const QPoint& d : {QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3)})
        painter.drawImage(d, outline);
    painter.drawImage(QPoint(0, 0), shape);
    painter.restore();
}

void paintBanner(QPainter& painter)
{
    const QRectF plate(0, 0, 243, 60);
    paintRivetedPlate(painter, plate);

    // Warning stripes along the bottom edge.
    painter.save();
    // The clip trims the slanted stripes to a straight strip. The restore below has to lift it, or
    // the emblem and the title would be cut as well.
    painter.setClipRect(QRectF(10, 52, 223, 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Amber, 170));
    for (qreal x = 4; x < 243; x += 10) {
        QPolygonF stripe(
            {QPointF(x, 56), QPointF(x + 5, 56), QPointF(x + 9, 52), QPointF(x + 4, 52)});
        painter.drawPolygon(stripe);
    }
    painter.restore();

    paintBellEmblem(painter, QRectF(8, 6, 44, 44), Khaki, Amber);

    // Title with a dark drop for depth.
    const QFont title = stencilFont(19);
    const QRectF titleBox(56, 7, 182, 26);
    stencilText(painter, titleBox.translated(1, 1), QStringLiteral("VASKEL-BELLCAST"), title,
                withAlpha(Qt::black, 180), Qt::AlignLeft | Qt::AlignVCenter);
    stencilText(painter, titleBox, QStringLiteral("VASKEL-BELLCAST"), title, Khaki,
                Qt::AlignLeft | Qt::AlignVCenter);
    stencilText(painter, QRectF(57, 32, 182, 16),
                QStringLiteral("SERVER BROADCAST \u00b7 v0.2 \u00b7 BF2"), stencilFont(10, false),
                Silver, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace Artwork
