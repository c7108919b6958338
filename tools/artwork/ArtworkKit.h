// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The drawing kit of the artwork generator: the theme's colours, fonts, the
// camouflage ground, radio waves, the mast, the bell emblem, and rendering a
// picture at 1x and 2x; and the pictures drawn with it.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

namespace Artwork {

// Colours of the theme: dark olive drab and gunmetal, with khaki and a signal amber.
inline const QColor OliveDark(0x14, 0x18, 0x10);
inline const QColor Olive(0x2b, 0x33, 0x22);
inline const QColor OliveLight(0x4a, 0x55, 0x38);
inline const QColor Khaki(0xb8, 0xa9, 0x78);
inline const QColor Amber(0xe0, 0xa4, 0x3a);
inline const QColor Steel(0x5c, 0x66, 0x6d);
inline const QColor SteelDark(0x22, 0x27, 0x2b);
inline const QColor Silver(0xc8, 0xcc, 0xcf);

using Painting = std::function<void(QPainter&)>;

QColor withAlpha(QColor colour, int alpha);

QFont stencilFont(qreal pixelSize, bool bold = true);

// Draws one picture at the given scale; scale 2 gives the @2x variant.
QImage render(QSize logicalSize, int scale, const Painting& paint);

bool save(const QImage& image, const QString& path);

bool writePicture(const QDir& out, const QString& name, QSize size, const Painting& paint);

// A soft irregular blob, the unit of the camouflage pattern.
QPainterPath blob(QRandomGenerator& random, QPointF centre, qreal radius);

// Dark gradient, muted camouflage, a faint map grid and a vignette: the common ground
// of every window, kept dark so silver label text stays readable on it.
void paintGround(QPainter& painter, QSize size, quint32 seed);

// Radio waves spreading from a point, fading with distance.
void paintWaves(QPainter& painter, QPointF origin, qreal startAngle, qreal span, int count,
                qreal spacing, const QColor& colour);

// A lattice radio mast standing on baseY with its tip at top.
void paintMast(QPainter& painter, QPointF top, qreal baseY, qreal halfWidth);

void stencilText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                 const QColor& colour, Qt::Alignment alignment);

void paintRivetedPlate(QPainter& painter, const QRectF& plate);

// The program's emblem: a bell sending radio waves, the heart of the icon and the banner.
// Strokes get relatively heavier as the emblem gets smaller, so 16 px stays legible.
void paintBellEmblem(QPainter& painter, const QRectF& box, const QColor& bellColour,
                     const QColor& waveColour);

// The pictures.
void paintMainBackground(QPainter& painter);
void paintSettingsBackground(QPainter& painter);
void paintInfoBackground(QPainter& painter);
void paintIcon(QPainter& painter, int size);
void paintTray(QPainter& painter);
void paintBanner(QPainter& painter);
void paintGroup(QPainter& painter);
void paintProgrammer(QPainter& painter);

} // namespace Artwork
