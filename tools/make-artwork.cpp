// Draws the program's artwork: window backgrounds, the banner, the info dialog's
// two pictures, the program icon in every size and the tray picture.
//
// Usage: make-artwork <output-directory>
//
// Everything is drawn from shapes and the DejaVu fonts, so the pictures are the
// program's own. Each picture is drawn once per scale from the same vector code,
// which gives crisp @2x variants for high-DPI screens instead of blown-up pixels.
// A fixed random seed per picture keeps the output the same from run to run.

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

namespace {

// Colours of the theme: dark olive drab and gunmetal, with khaki and a signal amber.
const QColor OliveDark(0x14, 0x18, 0x10);
const QColor Olive(0x2b, 0x33, 0x22);
const QColor OliveLight(0x4a, 0x55, 0x38);
const QColor Khaki(0xb8, 0xa9, 0x78);
const QColor Amber(0xe0, 0xa4, 0x3a);
const QColor Steel(0x5c, 0x66, 0x6d);
const QColor SteelDark(0x22, 0x27, 0x2b);
const QColor Silver(0xc8, 0xcc, 0xcf);

using Painting = std::function<void(QPainter&)>;

// The colour arrives by value, so the shared theme constants keep their own alpha and only the
// copy changes.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// Sizes are in pixels, not points, so the text does not depend on the screen's DPI and grows with
// the painter's scale like any other shape. QFont takes whole pixel sizes, hence the rounding.
QFont stencilFont(qreal pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    font.setBold(bold);
    font.setPixelSize(qRound(pixelSize));
    // 100 would leave the spacing as it is; 104 sets the letters slightly apart.
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

// Draws one picture at the given scale; scale 2 gives the @2x variant.
QImage render(QSize logicalSize, int scale, const Painting& paint)
{
    QImage image(logicalSize * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it must be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Paintings work in logical coordinates throughout. At scale 2 a 380 x 240 picture is painted
    // into 760 x 480 pixels by the same calls.
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

// Reports a failure on stderr with the path and returns false, so the caller can carry on with
// other pictures and still fail at the end.
bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    QTextStream(stderr) << "make-artwork: cannot write " << path << '\n';
    return false;
}

// Runs the painting twice, once per scale, so a painting must draw the same thing on each call and
// keep no state between them. If the plain file cannot be written, the @2x file is not attempted.
bool writePicture(const QDir& out, const QString& name, QSize size, const Painting& paint)
{
    return save(render(size, 1, paint), out.filePath(name + QStringLiteral(".png"))) &&
           save(render(size, 2, paint), out.filePath(name + QStringLiteral("@2x.png")));
}

// A soft irregular blob, the unit of the camouflage pattern.
QPainterPath blob(QRandomGenerator& random, QPointF centre, qreal radius)
{
    constexpr int corners = 7;
    QList<QPointF> points;
    for (int i = 0; i < corners; ++i) {
        // Seven corners lie about 0.9 radians apart and the random shift stays below 0.6, so the
        // corners keep their order round the centre and the outline does not fold back on itself.
        const qreal angle = 2 * std::numbers::pi * i / corners + random.bounded(0.6);
        // The reach varies from 0.55 to 1.15 times the radius; the 0.7 below flattens the blob
        // vertically.
        const qreal reach = radius * (0.55 + random.bounded(0.6));
        points.append(centre + QPointF(std::cos(angle) * reach, std::sin(angle) * reach * 0.7));
    }
    // The corners serve as control points and the midpoints between them as the ends of the
    // curves. Neighbouring curves therefore share a tangent where they meet, which leaves no
    // kinks. The path starts at the midpoint of the last and first corners, which is also where
    // the last curve ends.
    QPainterPath path;
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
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

    // The generator is created afresh from the seed on each call, so the plain and @2x pictures
    // get the same pattern. Every draw takes the next numbers in turn, so adding or removing one
    // changes all the blobs after it.
    QRandomGenerator random(seed);
    const QColor tones[] = {withAlpha(OliveLight, 70), withAlpha(QColor(0x3a, 0x33, 0x24), 90),
                            withAlpha(QColor(0x0c, 0x0e, 0x0a), 90)};
    // The blob count follows the area, which keeps the density alike in all windows: 380 x 240
    // gives 65 blobs, 320 x 110 gives 25.
    const int blobs = size.width() * size.height() / 1400;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < blobs; ++i) {
        painter.setBrush(tones[i % 3]);
        // Centres may lie up to 20 units outside the picture, so that blobs also run across its
        // edges instead of thinning out there.
        const QPointF centre(random.bounded(size.width() + 40) - 20,
                             random.bounded(size.height() + 40) - 20);
        painter.drawPath(blob(random, centre, 14 + random.bounded(22)));
    }

    painter.setPen(QPen(withAlpha(Khaki, 16), 0.6));
    for (int x = 10; x < size.width(); x += 20)
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (int y = 10; y < size.height(); y += 20)
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));

    // The radius is half the diagonal, so the full darkness of alpha 150 is reached exactly in the
    // corners, while the inner 55% stays untouched.
    QRadialGradient vignette(area.center(), std::hypot(size.width(), size.height()) / 2);
    vignette.setColorAt(0.55, Qt::transparent);
    vignette.setColorAt(1, withAlpha(Qt::black, 150));
    painter.fillRect(area, vignette);

    painter.setPen(QPen(withAlpha(Khaki, 60), 1));
    painter.setBrush(Qt::NoBrush);
    // A line one unit wide is centred on its path; the inset of half a unit keeps it wholly inside
    // the picture and on whole pixels.
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Radio waves spreading from a point, fading with distance.
void paintWaves(QPainter& painter, QPointF origin, qreal startAngle, qreal span, int count,
                qreal spacing, const QColor& colour)
{
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        const qreal radius = spacing * i;
        // Alpha falls in equal steps and never reaches zero: with alpha 150 and four waves it is
        // 120, 90, 60 and 30.
        const int alpha = colour.alpha() * (count + 1 - i) / (count + 1);
        painter.setPen(QPen(withAlpha(colour, alpha), 1.4, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(origin.x() - radius, origin.y() - radius, 2 * radius, 2 * radius);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. A
        // start of 100 and a span of 95 thus runs from just left of straight up to a little below
        // straight left.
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
        // The rungs divide the legs into seven equal parts. Each diagonal runs from the left end
        // of a rung to the right end of the next one; for the sixth rung tNext is 1, so its
        // diagonal ends at the right foot.
        const qreal t = qreal(i) / (rungs + 1);
        const QPointF a = top + (left - top) * t;
        const QPointF b = top + (right - top) * t;
        const qreal tNext = qreal(i + 1) / (rungs + 1);
        painter.drawLine(a, b);
        painter.drawLine(a, top + (right - top) * tNext);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Amber);
    // Drawn last so that the lamp covers the point where the two legs meet.
    painter.drawEllipse(top, 2.2, 2.2);
}

// Leaves its font and pen set on the painter, so a caller that goes on drawing must set its own
// pen again.
void stencilText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                 const QColor& colour, Qt::Alignment alignment)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, alignment, text);
}

void paintMainBackground(QPainter& painter)
{
    // A painting is not told its size, so this must match the size main() passes to writePicture()
    // for the same picture. The other backgrounds and pictures follow the same rule.
    const QSize size(380, 240);
    paintGround(painter, size, 0x5eed0001);
    // The mast and its waves fill the corner right of the banner.
    paintWaves(painter, QPointF(352, 182), 100, 95, 4, 12.5, withAlpha(Amber, 150));
    // The tip is the same point as the origin of the waves above; move both together.
    paintMast(painter, QPointF(352, 182), 236, 13);
    // Stencilled marking in the corner left of the banner.
    painter.save();
    // The text box is centred on the origin, so after this shift the marking tilts about its own
    // middle at (34, 208) and not about the picture's corner.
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
    // Here the waves start near the mast's foot, not at its tip, and the mast is drawn over them.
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
    // Mirror image of the waves on the right: 28 and 372 are equally far from the middle at 200,
    // and the angles 0 to 80 mirror 100 to 180.
    paintWaves(painter, QPointF(28, 262), 0, 80, 4, 10, withAlpha(Amber, 120));
}

// The program's emblem: a bell sending radio waves, the heart of the icon and the banner.
// Strokes get relatively heavier as the emblem gets smaller, so 16 px stays legible.
void paintBellEmblem(QPainter& painter, const QRectF& box, const QColor& bellColour,
                     const QColor& waveColour)
{
    // All proportions come from the box's width, measured from its top edge and its horizontal
    // centre. The box's height is not used, so a box that is not square does not stretch the bell.
    const qreal s = box.width();
    const qreal cx = box.center().x();
    // The lower limit takes over below a width of about 17: a 16 unit box would get 1.14 and is
    // given 1.2, while the banner's 44 unit box gets 3.14.
    const qreal stroke = std::max(1.2, s / 14);

    QPainterPath bell;
    const qreal top = box.top() + s * 0.16;
    const qreal rim = box.top() + s * 0.70;
    const qreal half = s * 0.26;
    bell.moveTo(cx - half * 0.38, top + s * 0.04);
    // The left side curves down from the crown to the rim. The right side repeats the same offsets
    // with opposite signs, so a change to one must be made to both to keep the bell symmetrical.
    bell.cubicTo(cx - half * 0.95, top + s * 0.12, cx - half * 0.8, rim - s * 0.16, cx - half, rim);
    bell.lineTo(cx + half, rim);
    bell.cubicTo(cx + half * 0.8, rim - s * 0.16, cx + half * 0.95, top + s * 0.12,
                 cx + half * 0.38, top + s * 0.04);
    bell.quadTo(cx, top - s * 0.05, cx - half * 0.38, top + s * 0.04);
    bell.closeSubpath();

    painter.setPen(Qt::NoPen);
    // The gradient runs across the bell with its brightest point left of the middle, which makes
    // the flat shape look round.
    QLinearGradient shine(cx - half, 0, cx + half, 0);
    shine.setColorAt(0, bellColour.darker(130));
    shine.setColorAt(0.35, bellColour.lighter(125));
    shine.setColorAt(1, bellColour.darker(150));
    painter.setBrush(shine);
    painter.drawPath(bell);
    // Rim and clapper.
    painter.setBrush(bellColour.darker(120));
    painter.drawRoundedRect(QRectF(cx - half * 1.12, rim - stroke * 0.4, half * 2.24, stroke * 1.1),
                            stroke * 0.5, stroke * 0.5);
    painter.setBrush(bellColour.darker(160));
    painter.drawEllipse(QPointF(cx, rim + stroke * 1.1), stroke * 0.9, stroke * 0.9);

    painter.setBrush(Qt::NoBrush);
    const QPointF waveOrigin(cx, box.top() + s * 0.45);
    // The test is on the width of the emblem's box, which is smaller than the icon. A 48 pixel
    // icon leaves 48 - 2 * 1.92 - 2 * 1.92 = 40.32 and just gets three waves; a 32 pixel icon
    // leaves 26.88 and gets two, a 16 pixel icon one.
    const int waves = s >= 40 ? 3 : (s >= 24 ? 2 : 1);
    for (int i = 0; i < waves; ++i) {
        // Radii are 0.34, 0.42 and 0.50 of the width, so the third wave reaches the sides of the
        // box. A fourth would go beyond it.
        const qreal radius = s * (0.34 + 0.08 * i);
        painter.setPen(
            QPen(withAlpha(waveColour, 255 - 60 * i), stroke * 0.8, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(waveOrigin.x() - radius, waveOrigin.y() - radius, 2 * radius, 2 * radius);
        // Each arc spans 70 degrees, centred on straight right here and on straight left in the
        // next line.
        painter.drawArc(arc, -35 * 16, 70 * 16);
        painter.drawArc(arc, 145 * 16, 70 * 16);
    }
}

// Takes the size because the design itself depends on it: margin, border, rivets and the number of
// waves change with the pixels available, which scaling a finished picture could not do.
void paintIcon(QPainter& painter, int size)
{
    const qreal s = size;
    // The smallest icon has no pixels to spare for a margin, so its plate fills the whole square.
    const qreal margin = s <= 16 ? 0 : s * 0.04;
    const QRectF plate(margin, margin, s - 2 * margin, s - 2 * margin);
    const qreal corner = s * 0.18;

    QLinearGradient gradient(0, plate.top(), 0, plate.bottom());
    gradient.setColorAt(0, OliveLight);
    gradient.setColorAt(1, OliveDark);
    // The border is one pixel wide up to size 32 and grows from there, to 8 pixels at size 256.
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
    paintBellEmblem(painter, plate.adjusted(s * 0.04, s * 0.06, -s * 0.04, 0), Khaki, Amber);
}

// The tray picture: the bell and one pair of waves, outlined so it shows on light
// and dark panels alike.
void paintTray(QPainter& painter)
{
    // The bell is drawn at four times the size, 64 x 64 pixels, and shrunk again below. The same
    // image serves both the plain and the @2x tray picture.
    QImage shape = render(QSize(16, 16), 4, [](QPainter& p) {
        paintBellEmblem(p, QRectF(0, 0.5, 16, 16), Amber, Amber);
    });
    // The copy shares its pixels until it is painted on, so turning it into the outline leaves the
    // shape unchanged.
    QImage outline = shape;
    QPainter op(&outline);
    // SourceIn paints the new colour only where the image already has coverage, which turns the
    // copy into a flat dark silhouette of the bell and its waves.
    op.setCompositionMode(QPainter::CompositionMode_SourceIn);
    op.fillRect(outline.rect(), withAlpha(OliveDark, 220));
    op.end();
    painter.save();
    // Works in the enlarged image's pixels from here to restore(), so the shift of 3 below is 0.75
    // of a pixel in the 16 pixel picture.
    painter.scale(0.25, 0.25);
    for (const QPoint& d : {QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3)})
        painter.drawImage(d, outline);
    // The shape goes on top of the four shifted silhouettes, leaving just their edges visible as
    // the outline.
    painter.drawImage(QPoint(0, 0), shape);
    painter.restore();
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

void paintBanner(QPainter& painter)
{
    const QRectF plate(0, 0, 243, 60);
    paintRivetedPlate(painter, plate);

    // Warning stripes along the bottom edge.
    painter.save();
    // The stripes start before and run past this strip; the clip cuts both ends off straight. It
    // has to be lifted by restore(), or the emblem and title would be clipped as well.
    painter.setClipRect(QRectF(10, 52, 223, 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Amber, 170));
    for (qreal x = 4; x < 243; x += 10) {
        // Each stripe is 5 wide and leans 4 to the right over its height of 4. With a step of 10
        // this leaves gaps as wide as the stripes.
        QPolygonF stripe(
            {QPointF(x, 56), QPointF(x + 5, 56), QPointF(x + 9, 52), QPointF(x + 4, 52)});
        painter.drawPolygon(stripe);
    }
    painter.restore();

    paintBellEmblem(painter, QRectF(8, 6, 44, 44), Khaki, Amber);

    // Title with a dark drop for depth.
    const QFont title = stencilFont(19);
    const QRectF titleBox(56, 7, 182, 26);
    // The shadow must come first: the khaki text then covers all of it but the part showing one
    // unit to the right and below.
    stencilText(painter, titleBox.translated(1, 1), QStringLiteral("VASKEL-BELLCAST"), title,
                withAlpha(Qt::black, 180), Qt::AlignLeft | Qt::AlignVCenter);
    stencilText(painter, titleBox, QStringLiteral("VASKEL-BELLCAST"), title, Khaki,
                Qt::AlignLeft | Qt::AlignVCenter);
    stencilText(painter, QRectF(57, 32, 182, 16),
                QStringLiteral("SERVER BROADCAST \u00b7 v0.2 \u00b7 BF2"), stencilFont(10, false),
                Silver, Qt::AlignLeft | Qt::AlignVCenter);
}

// The sponsoring group's picture: an embroidered unit patch.
void paintGroup(QPainter& painter)
{
    const QSizeF size(149, 198);
    painter.fillRect(QRectF(QPointF(0, 0), size), OliveDark);

    QPainterPath shield;
    shield.moveTo(14, 20);
    shield.lineTo(135, 20);
    shield.lineTo(135, 112);
    // The two curves meet in the point at (74.5, 184) and mirror each other about 74.5, half the
    // picture's width.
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
    // Dash lengths count in pen widths, so at width 1 this is two units on and two off.
    stitch.setDashPattern({2, 2});
    painter.setPen(stitch);
    painter.setBrush(Qt::NoBrush);
    painter.save();
    // Shrinks the shield about its own centre, (74.5, 102), instead of the picture's corner. The
    // top edge moves from 20 to about 25.7 and the right edge from 135 to about 130.2, so the
    // stitching runs inside the border all round.
    painter.translate(74.5, 102);
    painter.scale(0.92, 0.93);
    painter.translate(-74.5, -102);
    painter.drawPath(shield);
    painter.restore();

    // Star over three chevrons.
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, switch between the outer radius 16 and the inner 6.5. As y
        // grows downwards, starting at minus a quarter turn puts the first tip straight up, at
        // (74.5, 36).
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal r = i % 2 ? 6.5 : 16;
        star << QPointF(74.5 + r * std::cos(angle), 52 + r * std::sin(angle));
    }
    painter.setPen(QPen(OliveDark, 1));
    painter.setBrush(Amber);
    painter.drawPolygon(star);
    painter.setBrush(Khaki);
    for (int i = 0; i < 3; ++i) {
        // The chevrons start at 78, 93 and 108 and are each 22 high, so they nest into one
        // another. The last ends at 130, clear of the scroll at 138.
        const qreal y = 78 + i * 15;
        QPolygonF chevron({QPointF(36, y + 14), QPointF(74.5, y), QPointF(113, y + 14),
                           QPointF(113, y + 22), QPointF(74.5, y + 8), QPointF(36, y + 22)});
        painter.drawPolygon(chevron);
    }

    // Scroll with the group's name.
    const QRectF scroll(8, 138, 133, 24);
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
    for (qreal x = screen.left() + 11; x < screen.right(); x += 11)
        painter.drawLine(QPointF(x, screen.top() + 2), QPointF(x, screen.bottom() - 2));
    for (qreal y = screen.top() + 10; y < screen.bottom(); y += 10)
        painter.drawLine(QPointF(screen.left() + 2, y), QPointF(screen.right() - 2, y));
    QPainterPath trace;
    // The trace covers x from 15 to 185, inside the screen's 12 to 188. The sine and cosine make
    // it swell and shrink and the exponential damps it to the right; it stays within 22 of the
    // centre line at 49, so it needs no clipping.
    for (int i = 0; i <= 170; ++i) {
        const qreal x = screen.left() + 3 + i;
        const qreal y = screen.center().y() +
                        22 * std::sin(i / 9.0) * std::exp(-i / 140.0) * std::cos(i / 31.0);
        i == 0 ? trace.moveTo(x, y) : trace.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(0x9c, 0xe0, 0x7c), 1.5));
    // Without this the path would be closed and filled with the screen's colour, as drawPath()
    // also fills open paths.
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
    painter.setBrush(QColor(0x2e, 0x2a, 0x24));
    // The neck goes over the jacket and under the head, which hides its upper edge; the drawing
    // order matters here.
    painter.drawRoundedRect(QRectF(88, 126, 24, 20), 6, 6);
    painter.setBrush(QColor(0x3a, 0x35, 0x2c));
    painter.drawEllipse(QPointF(100, 104), 27, 31);

    // Headset: band, ear cups and the microphone boom.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Silver, 5, Qt::SolidLine, Qt::RoundCap));
    // The band runs over the top of the head from 20 to 160 degrees. Its ends come down close to
    // the ear cups, which are drawn afterwards and cover them.
    painter.drawArc(QRectF(69, 70, 62, 66), 20 * 16, 140 * 16);
    painter.setPen(QPen(OliveDark, 1));
    painter.setBrush(Steel);
    painter.drawRoundedRect(QRectF(64, 94, 12, 24), 4, 4);
    painter.drawRoundedRect(QRectF(124, 94, 12, 24), 4, 4);
    painter.setPen(QPen(Silver, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath boom;
    // The boom starts inside the left ear cup and ends under the amber microphone, so neither end
    // shows.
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

} // namespace

int main(int argc, char* argv[])
{
    // Fonts need a GUI application, but no screen is needed to draw into images.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before the arguments are counted, because Qt removes the options it knows from argc
    // and argv. What remains should be the program name and the directory.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make-artwork <output-directory>\n";
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the directory itself with any missing parents, and also succeeds if it is already
    // there.
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "make-artwork: cannot create " << out.path() << '\n';
        return 1;
    }

    // The operator &= does not short-circuit, so after a failure the remaining pictures are still
    // written and the failure only shows in the exit code.
    bool ok = true;
    ok &= writePicture(out, QStringLiteral("main-background"), {380, 240}, paintMainBackground);
    ok &= writePicture(out, QStringLiteral("settings-background"), {320, 110},
                       paintSettingsBackground);
    ok &= writePicture(out, QStringLiteral("info-background"), {400, 280}, paintInfoBackground);
    ok &= writePicture(out, QStringLiteral("banner"), {243, 60}, paintBanner);
    ok &= writePicture(out, QStringLiteral("group"), {149, 198}, paintGroup);
    ok &= writePicture(out, QStringLiteral("programmer"), {200, 198}, paintProgrammer);
    ok &= writePicture(out, QStringLiteral("tray"), {16, 16}, paintTray);
    // Both files use the design for size 64; the @2x one is that design enlarged to 128 pixels.
    ok &= writePicture(out, QStringLiteral("icon"), {64, 64},
                       [](QPainter& painter) { paintIcon(painter, 64); });
    // Each installed icon size is drawn for its own size, not scaled from another.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        ok &= save(render({size, size}, 1, [size](QPainter& painter) { paintIcon(painter, size); }),
                   out.filePath(QStringLiteral("icon-%1.png").arg(size)));
    }
    // 1 means that at least one picture could not be written; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
