// SPDX-FileCopyrightText: 2026 Vaskel-Bellcast developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing kit shared by every picture of the artwork.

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

// Supplies the parts the pictures are built from and turns a finished picture into files.
// writePicture hands one painting callback to render twice, at scale 1 and 2, and passes each
// image to save. The paint functions work in logical units on the painter they are given, so they
// need not know the output scale. They leave their last pen, brush or font on that painter, so a
// piece of drawing has to set the ones it depends on.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The size counts logical units, so render's scaling enlarges the text in the 2x picture as well.
// It must round to at least 1, because Qt refuses a pixel size of zero.
QFont stencilFont(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    font.setBold(bold);
    font.setPixelSize(qRound(pixelSize));
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

// Draws one picture at the given scale; scale 2 gives the @2x variant.
QImage render(QSize logicalSize, int scale, const Painting& paint)
{
    QImage image(logicalSize * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything translucent
    // is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The callback keeps its 1x coordinates: at scale 2 a 380 by 240 picture fills 760 by 480
    // pixels.
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    QTextStream(stderr) << "make-artwork: cannot write " << path << '\n';
    return false;
}

bool writePicture(const QDir& out, const QString& name, QSize size, const Painting& paint)
{
    // A failed 1x file stops the chain before the 2x one is rendered; a failed 2x file leaves the
    // 1x one on disk. The callback runs once for each scale and must draw the same thing both
    // times.
    return save(render(size, 1, paint), out.filePath(name + QStringLiteral(".png"))) &&
           save(render(size, 2, paint), out.filePath(name + QStringLiteral("@2x.png")));
}

// A soft irregular blob, the unit of the camouflage pattern.
QPainterPath blob(QRandomGenerator& random, QPointF centre, qreal radius)
{
    constexpr int corners = 7;
    QList<QPointF> points;
    for (int i = 0; i < corners; ++i) {
        // The corners are about 0.898 radians apart and the random shift stays below 0.6, so their
        // angles keep rising and the outline does not cross itself.
        const qreal angle = 2 * std::numbers::pi * i / corners + random.bounded(0.6);
        const qreal reach = radius * (0.55 + random.bounded(0.6));
        points.append(centre + QPointF(std::cos(angle) * reach, std::sin(angle) * reach * 0.7));
    }
    QPainterPath path;
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    // The curve runs through the midpoints of the sides and uses the corners only as control
    // points, which makes neighbouring pieces share a tangent where they meet. The last piece ends
    // at this starting point.
    path.moveTo(mid(points.last(), points.first()));
    for (int i = 0; i < corners; ++i)
        path.quadTo(points[i], mid(points[i], points[(i + 1) % corners]));
    path.closeSubpath();
    return path;
}

// Dark gradient, muted camouflage, a faint map grid and a vignette: the common ground
// of every window, kept dark so silver label text stays readable on it.
void paintGround(QPainter& painter, QSize size, quint32 seed)
{
    const QRectF area(QPointF(0, 0), size);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, Olive);
    gradient.setColorAt(1, OliveDark);
    painter.fillRect(area, gradient);

    // The same seed repeats the same sequence, so the 1x and 2x renderings get the same blobs.
    QRandomGenerator random(seed);
    const QColor tones[] = {withAlpha(OliveLight, 70), withAlpha(QColor(0x3a, 0x33, 0x24), 90),
                            withAlpha(QColor(0x0c, 0x0e, 0x0a), 90)};
    // One blob for every 1400 square units: 380 by 240 gives 65.
    const int blobs = size.width() * size.height() / 1400;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < blobs; ++i) {
        painter.setBrush(tones[i % 3]);
        const QPointF centre(random.bounded(size.width() + 40) - 20,
                             random.bounded(size.height() + 40) - 20);
        painter.drawPath(blob(random, centre, 14 + random.bounded(22)));
    }

    painter.setPen(QPen(withAlpha(Khaki, 16), 0.6));
    for (int x = 10; x < size.width(); x += 20)
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (int y = 10; y < size.height(); y += 20)
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));

    // The radius is half the diagonal, so the darkest tone falls on the corners. For 380 by 240 it
    // is about 225, and the middle stays clear out to about 124.
    QRadialGradient vignette(area.center(), std::hypot(size.width(), size.height()) / 2);
    vignette.setColorAt(0.55, Qt::transparent);
    vignette.setColorAt(1, withAlpha(Qt::black, 150));
    painter.fillRect(area, vignette);

    painter.setPen(QPen(withAlpha(Khaki, 60), 1));
    // Without this the frame would be filled with the last blob's tone and tint the whole picture.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Radio waves spreading from a point, fading with distance.
void paintWaves(QPainter& painter, QPointF origin, qreal startAngle, qreal span, int count,
                qreal spacing, const QColor& colour)
{
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        const qreal radius = spacing * i;
        // Dividing by count + 1 keeps the outermost ring visible: an alpha of 150 with four rings
        // gives 120, 90, 60 and 30.
        const int alpha = colour.alpha() * (count + 1 - i) / (count + 1);
        painter.setPen(QPen(withAlpha(colour, alpha), 1.4, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(origin.x() - radius, origin.y() - radius, 2 * radius, 2 * radius);
        painter.drawArc(box, qRound(startAngle * 16), qRound(span * 16));
    }
}

// A lattice radio mast standing on baseY with its tip at top.
void paintMast(QPainter& painter, QPointF top, qreal baseY, qreal halfWidth)
{
    const QColor metal = withAlpha(Silver, 150);
    painter.setPen(QPen(metal, 1.2));
    const QPointF left(top.x() - halfWidth, baseY);
    const QPointF right(top.x() + halfWidth, baseY);
    painter.drawLine(top, left);
    painter.drawLine(top, right);
    const int rungs = 6;
    for (int i = 1; i <= rungs; ++i) {
        const qreal t = qreal(i) / (rungs + 1);
        const QPointF a = top + (left - top) * t;
        const QPointF b = top + (right - top) * t;
        // The brace runs from this rung's left end to the right end of the next. After the sixth
        // rung tNext is 7/7, so the last brace lands on the right foot.
        const qreal tNext = qreal(i + 1) / (rungs + 1);
        painter.drawLine(a, b);
        painter.drawLine(a, top + (right - top) * tNext);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Amber);
    painter.drawEllipse(top, 2.2, 2.2);
}

void stencilText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                 const QColor& colour, Qt::Alignment alignment)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, alignment, text);
}

void paintRivetedPlate(QPainter& painter, const QRectF& plate)
{
    QLinearGradient gradient(0, plate.top(), 0, plate.bottom());
    gradient.setColorAt(0, Steel);
    gradient.setColorAt(0.5, SteelDark);
    gradient.setColorAt(1, QColor(0x15, 0x18, 0x1a));
    painter.setPen(QPen(withAlpha(Khaki, 140), 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Silver, 140));
    for (const QPointF& p :
         {plate.topLeft() + QPointF(5, 5), plate.topRight() + QPointF(-5, 5),
          plate.bottomLeft() + QPointF(5, -5), plate.bottomRight() + QPointF(-5, -5)})
        painter.drawEllipse(p, 1.3, 1.3);
}

// The program's emblem: a bell sending radio waves, the heart of the icon and the banner.
// Strokes get relatively heavier as the emblem gets smaller, so 16 px stays legible.
void paintBellEmblem(QPainter& painter, const QRectF& box, const QColor& bellColour,
                     const QColor& waveColour)
{
    // The width alone sets the proportions and the height of the box is ignored, so the box is
    // expected to be square.
    const qreal s = box.width();
    const qreal cx = box.center().x();
    const qreal stroke = std::max(1.2, s / 14);

    QPainterPath bell;
    const qreal top = box.top() + s * 0.16;
    const qreal rim = box.top() + s * 0.70;
    const qreal half = s * 0.26;
    bell.moveTo(cx - half * 0.38, top + s * 0.04);
    bell.cubicTo(cx - half * 0.95, top + s * 0.12, cx - half * 0.8, rim - s * 0.16, cx - half, rim);
    bell.lineTo(cx + half, rim);
    bell.cubicTo(cx + half * 0.8, rim - s * 0.16, cx + half * 0.95, top + s * 0.12,
                 cx + half * 0.38, top + s * 0.04);
    bell.quadTo(cx, top - s * 0.05, cx - half * 0.38, top + s * 0.04);
    bell.closeSubpath();

    painter.setPen(Qt::NoPen);
    QLinearGradient shine(cx - half, 0, cx + half, 0);
    shine.setColorAt(0, bellColour.darker(130));
    shine.setColorAt(0.35, bellColour.lighter(125));
    shine.setColorAt(1, bellColour.darker(150));
    painter.setBrush(shine);
    painter.drawPath(bell);
    // Rim and clapper.
    painter.setBrush(bellColour.darker(120));
    // The bar reaches from 0.4 strokes above the rim to 0.7 below it, and the clapper begins 0.2
    // below, so the two overlap without a gap.
    painter.drawRoundedRect(QRectF(cx - half * 1.12, rim - stroke * 0.4, half * 2.24, stroke * 1.1),
                            stroke * 0.5, stroke * 0.5);
    painter.setBrush(bellColour.darker(160));
    painter.drawEllipse(QPointF(cx, rim + stroke * 1.1), stroke * 0.9, stroke * 0.9);

    painter.setBrush(Qt::NoBrush);
    const QPointF waveOrigin(cx, box.top() + s * 0.45);
    const int waves = s >= 40 ? 3 : (s >= 24 ? 2 : 1);
    for (int i = 0; i < waves; ++i) {
        // Radii of 0.34, 0.42 and 0.50 of the width start outside the bell's half width of 0.26
        // and end at the sides of the box.
        const qreal radius = s * (0.34 + 0.08 * i);
        painter.setPen(
            QPen(withAlpha(waveColour, 255 - 60 * i), stroke * 0.8, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(waveOrigin.x() - radius, waveOrigin.y() - radius, 2 * radius, 2 * radius);
        painter.drawArc(arc, -35 * 16, 70 * 16);
        painter.drawArc(arc, 145 * 16, 70 * 16);
    }
}

} // namespace Artwork
