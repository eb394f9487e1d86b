#include "resources/draw/Artwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace twinfold {

namespace {

QImage transparentImage(int w, int h)
{
    // A new QImage holds undefined pixels, so the fill is needed before anything is painted on it.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// All measures are fractions of r, so one shape serves the program icon and the small button. For
// a width of 62 the tab is 24.8 wide and the outline about 2.6; the outline never gets thinner
// than 1.
void drawFolder(QPainter& p, QRectF r, QColor body, QColor edge)
{
    QPainterPath path;
    const qreal tab = r.width() * 0.4;
    path.moveTo(r.left(), r.top() + r.height() * 0.15);
    path.lineTo(r.left() + tab * 0.15, r.top());
    path.lineTo(r.left() + tab, r.top());
    path.lineTo(r.left() + tab * 1.2, r.top() + r.height() * 0.15);
    path.lineTo(r.right(), r.top() + r.height() * 0.15);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(edge, qMax<qreal>(1.0, r.width() / 24)));
    p.setBrush(body);
    p.drawPath(path);
    // The front panel starts at 30% of the height and is painted over the back in a lighter shade,
    // which leaves a strip of the back and the tab visible.
    p.setBrush(body.lighter(120));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.7));
}

// The arrow is built lying along the x axis with its tail at the origin, then moved and turned
// into place. The head is 1.8 times width long and twice width across, so from and to must be
// further apart than the head: width 10 over a distance of 40 leaves a shaft of 22.
void drawArrow(QPainter& p, QPointF from, QPointF to, qreal width, QColor fill, QColor edge)
{
    const QLineF line(from, to);
    const qreal length = line.length();
    QPainterPath path;
    const qreal head = width * 1.8;
    path.moveTo(0, -width / 2);
    path.lineTo(length - head, -width / 2);
    path.lineTo(length - head, -width);
    path.lineTo(length, 0);
    path.lineTo(length - head, width);
    path.lineTo(length - head, width / 2);
    path.lineTo(0, width / 2);
    path.closeSubpath();
    // The move and turn add to the caller's own scaling and must not leak into later drawing.
    p.save();
    p.translate(from);
    // QLineF measures angles counter-clockwise and the painter turns clockwise, hence the minus
    // sign. A line pointing down has the angle 270, and turning by -270 points the x axis down.
    p.rotate(-line.angle());
    p.setPen(QPen(edge, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void drawPage(QPainter& p, QRectF r, QColor body, QColor edge, bool lines)
{
    // The top right corner is cut off by 30% of the width, and the two lines drawn after the
    // outline form the folded flap.
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(edge, 1.5));
    p.setBrush(body);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
    if (lines) {
        for (int i = 0; i < 4; ++i) {
            // The four text lines lie at 40, 53, 66 and 79% of the height, and keep 18% of the
            // width free at both sides.
            const qreal y = r.top() + r.height() * (0.4 + 0.13 * i);
            p.drawLine(QPointF(r.left() + r.width() * 0.18, y), QPointF(r.right() - r.width() * 0.18, y));
        }
    }
}

// A table sheet: a header row in the edge colour over rows and columns of cells.
void drawTableSheet(QPainter& p, QRectF r, QColor body, QColor edge)
{
    const qreal line = qMax<qreal>(1.0, r.width() / 24);
    p.setPen(QPen(edge, line));
    p.setBrush(body.lighter(125));
    p.drawRoundedRect(r, r.width() * 0.06, r.width() * 0.06);
    const qreal header = r.height() * 0.24;
    p.setBrush(body);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), header));
    p.setPen(QPen(edge, line * 0.6));
    for (int row = 1; row < 3; ++row) {
        const qreal y = r.top() + header + (r.height() - header) * row / 3;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    for (int column = 1; column < 3; ++column) {
        const qreal x = r.left() + r.width() * column / 3;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

void drawNumber(QPainter& p, QRectF r, const QString& text, QColor colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is in the painter's own units, so the text grows with the picture when the painter
    // is scaled: a box 42 high gives 33. Font and pen stay set afterwards.
    font.setPixelSize(int(r.height() * 0.8));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The two sides of a program icon, folder 1 (or table 1) yellow above at the left and folder 2 blue
// below at the right, and the arrows between them, on a canvas of 128 units.
using SideDrawer = void (*)(QPainter&, QRectF, QColor, QColor);

void drawTwoSides(QPainter& p, SideDrawer drawSide, const QRectF& one, const QRectF& two)
{
    drawSide(p, one, QColor(255, 196, 40), QColor(150, 100, 0));
    drawSide(p, two, QColor(80, 170, 255), QColor(20, 70, 150));
    drawArrow(p, QPointF(40, 72), QPointF(40, 112), 10, QColor(40, 190, 60), QColor(0, 90, 20));
    drawArrow(p, QPointF(88, 56), QPointF(88, 14), 10, QColor(230, 60, 60), QColor(120, 0, 0));
}

} // namespace

QImage drawProgramIcon(int size, bool badge)
{
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    drawTwoSides(p, drawFolder, QRectF(6, 14, 62, 50), QRectF(60, 64, 62, 50));
    if (badge) {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(0, 110, 210));
        p.drawEllipse(QRectF(84, 2, 42, 42));
        drawNumber(p, QRectF(84, 2, 42, 42), QStringLiteral("i"), Qt::white);
    }
    return image;
}

QImage drawTablefoldIcon(int size)
{
    // Twinfold's icon with its two folders as two tables.
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);
    drawTwoSides(p, drawTableSheet, QRectF(6, 10, 62, 54), QRectF(60, 64, 62, 54));
    return image;
}

// Paints one button picture on a 48 by 48 transparent ground. The four colours below depend on
// hover and are shared by several kinds; the folder and the project page keep their colours, so
// there only the disc shows the hover state.
QImage drawButtonIcon(const QString& kind, bool hover)
{
    QImage image = transparentImage(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = hover ? QColor(20, 20, 20) : QColor(255, 255, 255);
    const QColor fill = hover ? QColor(255, 212, 0) : QColor(255, 255, 255, 70);
    const QColor paper = hover ? QColor(255, 250, 220) : QColor(255, 255, 255);
    const QColor line = hover ? QColor(20, 20, 20) : QColor(90, 90, 90);
    if (hover) {
        // A soft yellow disc behind the picture marks the pointed button.
        QRadialGradient glow(24, 24, 24);
        glow.setColorAt(0.0, QColor(255, 240, 120, 200));
        glow.setColorAt(1.0, QColor(255, 240, 120, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(0, 0, 48, 48));
    }

    // The second page overlaps the first by four pixels, and the two bars under them form an
    // equals sign.
    if (kind == QLatin1String("comp")) {
        drawPage(p, QRectF(4, 6, 22, 30), paper, line, true);
        drawPage(p, QRectF(22, 12, 22, 30), paper, line, true);
        p.setPen(QPen(hover ? QColor(200, 0, 0) : ink, 4));
        p.drawLine(QPointF(16, 40), QPointF(32, 40));
        p.drawLine(QPointF(16, 46), QPointF(32, 46));
    } else if (kind == QLatin1String("copy12") || kind == QLatin1String("copy21")) {
        const bool forward = kind == QLatin1String("copy12");
        drawPage(p, QRectF(2, 4, 18, 24), paper, line, false);
        drawPage(p, QRectF(28, 4, 18, 24), paper, line, false);
        drawNumber(p, QRectF(2, 10, 18, 18), QStringLiteral("1"), line);
        drawNumber(p, QRectF(28, 10, 18, 18), QStringLiteral("2"), line);
        // Both directions share the numbered pages; only the arrow's ends are swapped. Its edge is
        // derived from ink: darker(150) divides the brightness by 1.5, so white gives a grey of
        // 170.
        const QColor arrow = hover ? QColor(255, 212, 0) : QColor(255, 255, 255);
        if (forward)
            drawArrow(p, QPointF(6, 38), QPointF(44, 38), 7, arrow, ink.darker(150));
        else
            drawArrow(p, QPointF(42, 38), QPointF(4, 38), 7, arrow, ink.darker(150));
    } else if (kind == QLatin1String("zip")) {
        p.setPen(QPen(ink, 2));
        p.setBrush(hover ? QColor(200, 140, 60) : QColor(230, 190, 120));
        p.drawRect(QRectF(6, 14, 36, 30));
        p.setBrush(hover ? QColor(170, 110, 40) : QColor(210, 160, 90));
        p.drawPolygon(QPolygonF({QPointF(6, 14), QPointF(12, 4), QPointF(36, 4), QPointF(42, 14)}));
        p.setPen(QPen(hover ? QColor(20, 20, 20) : QColor(80, 80, 80), 2));
        // Seven short rungs, from y = 16 to 40, make the zip fastener. The slider is painted over
        // them; without hover its fill is mostly transparent, so the rungs behind it show through.
        for (int y = 16; y < 44; y += 4) {
            p.drawLine(QPointF(21, y), QPointF(27, y));
        }
        p.setBrush(fill);
        p.drawRect(QRectF(20, 26, 8, 8));
    } else if (kind == QLatin1String("exit")) {
        p.setPen(QPen(ink, 2));
        p.setBrush(hover ? QColor(140, 80, 30) : QColor(255, 255, 255, 60));
        p.drawRect(QRectF(6, 4, 22, 40));
        p.setBrush(ink);
        p.drawEllipse(QRectF(21, 22, 4, 4));
        // The arrow starts inside the door near the knob and ends beyond the door's right edge at
        // 28, so it has to be drawn after the door.
        drawArrow(p, QPointF(22, 24), QPointF(46, 24), 8, hover ? QColor(255, 212, 0) : QColor(255, 255, 255),
                  hover ? QColor(20, 20, 20) : QColor(120, 0, 30));
    } else if (kind == QLatin1String("cancel")) {
        p.setPen(QPen(ink, 3));
        p.setBrush(hover ? QColor(255, 212, 0) : QColor(220, 30, 40));
        p.drawEllipse(QRectF(4, 4, 40, 40));
        // Round caps add 3 at each end of the strokes; the cross then reaches about 16 from the
        // centre and stays within the circle's radius of 20.
        p.setPen(QPen(hover ? QColor(200, 0, 0) : QColor(255, 255, 255), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 15), QPointF(33, 33));
        p.drawLine(QPointF(33, 15), QPointF(15, 33));
    } else if (kind == QLatin1String("floppy")) {
        p.setPen(QPen(ink, 2));
        p.setBrush(hover ? QColor(30, 60, 160) : QColor(40, 40, 60));
        QPainterPath disk;
        disk.moveTo(4, 4);
        // The top right corner is cut by six pixels.
        disk.lineTo(38, 4);
        disk.lineTo(44, 10);
        disk.lineTo(44, 44);
        disk.lineTo(4, 44);
        disk.closeSubpath();
        p.drawPath(disk);
        p.setBrush(hover ? QColor(255, 212, 0) : QColor(200, 200, 210));
        p.drawRect(QRectF(12, 4, 22, 14));
        p.setBrush(paper);
        p.drawRect(QRectF(10, 26, 28, 18));
        // Back to the body's colour, so the small rectangle looks like an opening in the metal
        // slide.
        p.setBrush(hover ? QColor(30, 60, 160) : QColor(40, 40, 60));
        p.drawRect(QRectF(26, 6, 5, 10));
    } else if (kind == QLatin1String("help")) {
        p.setPen(QPen(ink, 3));
        p.setBrush(hover ? QColor(255, 212, 0) : QColor(0, 120, 215));
        p.drawEllipse(QRectF(4, 4, 40, 40));
        // The text box sits two pixels lower than the circle.
        drawNumber(p, QRectF(4, 6, 40, 40), QStringLiteral("?"), hover ? QColor(20, 20, 20) : Qt::white);
    } else if (kind == QLatin1String("folder")) {
        drawFolder(p, QRectF(3, 8, 42, 34), QColor(255, 196, 40), QColor(150, 100, 0));
    } else if (kind == QLatin1String("project")) {
        drawPage(p, QRectF(8, 3, 32, 42), QColor(255, 255, 255), QColor(60, 60, 60), true);
        p.setPen(QPen(QColor(0, 90, 180), 1));
        p.setBrush(QColor(0, 120, 215));
        p.drawRoundedRect(QRectF(12, 30, 24, 12), 3, 3);
        // The label in the blue band sets its own font of 9 pixels, to fit a band 12 high.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(12, 30, 24, 12), Qt::AlignCenter, QStringLiteral("hbp"));
    }
    // An unknown kind arrives here with nothing drawn except the disc, if hover is set.
    return image;
}

// The picture is opaque white, not transparent. The frame is drawn without smoothing to keep its
// straight sides sharp; smoothing is turned on only for the slanted tick.
QImage drawCheckBox(bool ticked)
{
    QImage image(28, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRect(4, 4, 20, 20));
    if (ticked) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 150, 40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(8, 14), QPointF(12, 19), QPointF(21, 8)}));
    }
    return image;
}

// An unknown country gives a plain white square. The stripes of each flag must add up to 11 rows,
// from y = 2 to 12.
QImage drawFlag(const QString& country)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Flags are 16 wide and 11 high, centred on white, as the language selector shows them.
    const QRect f(0, 2, 16, 11);
    if (country == QLatin1String("ru")) {
        p.fillRect(QRect(0, 2, 16, 4), QColor(255, 255, 255));
        p.fillRect(QRect(0, 6, 16, 3), QColor(0, 57, 166));
        p.fillRect(QRect(0, 9, 16, 4), QColor(213, 43, 30));
        // The upper stripe is as white as the ground, so a grey line marks where the flag begins.
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, 2, 15, 2);
    } else if (country == QLatin1String("en")) {
        p.fillRect(f, QColor(1, 33, 105));
        p.setRenderHint(QPainter::Antialiasing);
        // The thick diagonals would run past the flag's rows at the corners; the clip holds them
        // in.
        p.setClipRect(f);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(0, 2), QPointF(16, 13));
        p.drawLine(QPointF(16, 2), QPointF(0, 13));
        p.setPen(QPen(QColor(200, 16, 46), 1));
        p.drawLine(QPointF(0, 2), QPointF(16, 13));
        p.drawLine(QPointF(16, 2), QPointF(0, 13));
        // The upright crosses need exact pixels: white 4 wide with red 2 wide inside it, and white
        // 3 high with a red row of 1. They come after the diagonals in order to cover their
        // middle.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(6, 2, 4, 11), Qt::white);
        p.fillRect(QRect(0, 6, 16, 3), Qt::white);
        p.fillRect(QRect(7, 2, 2, 11), QColor(200, 16, 46));
        p.fillRect(QRect(0, 7, 16, 1), QColor(200, 16, 46));
    } else if (country == QLatin1String("uk")) {
        p.fillRect(QRect(0, 2, 16, 6), QColor(0, 87, 183));
        p.fillRect(QRect(0, 8, 16, 5), QColor(255, 215, 0));
    } else if (country == QLatin1String("byr")) {
        p.fillRect(QRect(0, 2, 16, 7), QColor(200, 49, 62));
        p.fillRect(QRect(0, 9, 16, 4), QColor(0, 122, 61));
        p.fillRect(QRect(0, 2, 3, 11), Qt::white);
        // Six single pixels, on every second row, suggest the ornament on the white band.
        for (int y = 2; y < 13; y += 2)
            p.fillRect(QRect(1, y, 1, 1), QColor(200, 49, 62));
    } else if (country == QLatin1String("kzn")) {
        p.fillRect(f, QColor(0, 175, 202));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(254, 197, 0));
        // The sun's centre is at x = 9, right of the middle, as column 1 holds the ornament.
        p.drawEllipse(QPointF(9, 6.5), 2.5, 2.5);
        p.setPen(QPen(QColor(254, 197, 0), 0.8));
        for (int i = 0; i < 12; ++i) {
            // Twelve rays, 30 degrees apart, run from radius 3.2 to 4.2; the disc has radius 2.5,
            // so a gap of 0.7 remains.
            const double a = i * M_PI / 6;
            p.drawLine(QPointF(9 + 3.2 * std::cos(a), 6.5 + 3.2 * std::sin(a)),
                       QPointF(9 + 4.2 * std::cos(a), 6.5 + 4.2 * std::sin(a)));
        }
        p.drawLine(QPointF(5, 10.5), QPointF(13, 10.5));
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 3; y < 13; y += 2)
            p.fillRect(QRect(1, y, 1, 1), QColor(254, 197, 0));
    }
    return image;
}

QImage drawSettingsPicture()
{
    QImage image = transparentImage(79, 79);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle of the 79 pixels, the points can be taken straight from cosine
    // and sine.
    p.translate(39.5, 39.5);
    QPainterPath gear;
    const int teeth = 10;
    // Each step covers 18 degrees, by turns at radius 37 (tooth) and 29 (gap). As a step starts at
    // the angle where the last one ended but at the other radius, the joining line forms the
    // tooth's side. With the pen's half width the gear reaches 38, inside the 39.5 available.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth;
        const double a1 = (i + 1) * M_PI / teeth;
        const double r = i % 2 == 0 ? 37 : 29;
        const QPointF p0(r * std::cos(a0), r * std::sin(a0));
        const QPointF p1(r * std::cos(a1), r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 12, 12);
    QLinearGradient shade(-37, -37, 37, 37);
    shade.setColorAt(0, QColor(170, 180, 195));
    shade.setColorAt(1, QColor(70, 80, 100));
    p.setPen(QPen(QColor(40, 45, 60), 2));
    p.setBrush(shade);
    // The hole is cut out of the shape rather than painted over, so it stays transparent.
    p.drawPath(gear.subtracted(hole));
    return image;
}

// Returns frameCount indexed frames of 260 by 40 that share one palette; a count of 0 gives an
// empty list. Painting is done in RGB without smoothing, so no mixed colours arise. A new colour
// used in the drawing must also be added to the palette, or the conversion will replace it with
// another entry.
QList<QImage> drawBackupAnimation(int frameCount)
{
    // A small fixed palette: the dialog background, the box, the pages and their lines.
    QList<QRgb> palette = {qRgb(240, 240, 240), qRgb(150, 95, 40), qRgb(205, 150, 80),
                           qRgb(255, 255, 255), qRgb(60, 60, 60),  qRgb(0, 120, 215),
                           qRgb(0, 145, 0),     qRgb(230, 60, 60), qRgb(255, 200, 0)};
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));
    const QColor pageColours[] = {QColor(0, 120, 215), QColor(0, 145, 0), QColor(230, 60, 60),
                                  QColor(255, 200, 0)};

    QList<QImage> frames;
    for (int f = 0; f < frameCount; ++f) {
        QImage rgb(260, 40, QImage::Format_RGB32);
        rgb.fill(QColor(240, 240, 240));
        QPainter p(&rgb);
        // The open box at the right.
        p.fillRect(QRect(206, 16, 46, 22), QColor(150, 95, 40));
        p.fillRect(QRect(209, 19, 40, 16), QColor(205, 150, 80));
        p.fillRect(QRect(200, 12, 12, 4), QColor(150, 95, 40));
        p.fillRect(QRect(246, 12, 12, 4), QColor(150, 95, 40));
        // Three pages fly from the left along an arc, a third of the way apart; each drops into the box.
        for (int k = 0; k < 3; ++k) {
            // t runs from 0 up to, but not including, 1 and wraps round, so the positions after
            // the last frame continue with the first. In frame 0 the second page has t = 1/3,
            // which puts it at x = 75, y = 6; the sine lifts a page by up to 18 at mid-flight.
            const double t = std::fmod(double(f) / frameCount + k / 3.0, 1.0);
            const int x = int(6 + t * 208);
            const int y = int(22 - std::sin(t * M_PI) * 18);
            const QRect page(x, y, 14, 16);
            p.fillRect(page, QColor(255, 255, 255));
            p.setPen(QColor(60, 60, 60));
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so it
            // is reduced to stay on the page.
            p.drawRect(page.adjusted(0, 0, -1, -1));
            // The integer division changes the colour of each page every seven frames, and adding
            // k keeps the three pages different from one another.
            p.fillRect(QRect(x + 3, y + 4, 8, 2), pageColours[(f / 7 + k) % 4]);
            p.fillRect(QRect(x + 3, y + 8, 8, 1), QColor(60, 60, 60));
            p.fillRect(QRect(x + 3, y + 11, 6, 1), QColor(60, 60, 60));
        }
        // The front of the box hides what has dropped in.
        p.fillRect(QRect(206, 26, 46, 12), QColor(150, 95, 40));
        p.fillRect(QRect(224, 29, 10, 5), QColor(255, 200, 0));
        // Painting has to be finished before the frame is converted.
        p.end();
        frames.append(
            rgb.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither));
    }
    return frames;
}

// Builds the cursor from one path painted twice: black on the base image, and white on a second
// image that serves only as a mask for finding the outline.
QImage drawHandCursor()
{
    QImage image = transparentImage(32, 32);
    QPainter p(&image);
    QPainterPath hand;
    // The palm overlaps the fingers and the thumb; with the default odd-even rule those overlaps
    // would become holes.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(4, 0, 5, 17), 2, 2); // the pointing finger, tip at (6, 0)
    hand.addRoundedRect(QRectF(9, 9, 5, 10), 2, 2); // the folded fingers
    hand.addRoundedRect(QRectF(14, 10, 5, 10), 2, 2);
    hand.addRoundedRect(QRectF(19, 11, 5, 10), 2, 2);
    hand.addRoundedRect(QRectF(4, 14, 20, 14), 4, 4); // the palm
    hand.addRoundedRect(QRectF(0, 14, 6, 10), 2, 2);  // the thumb
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(hand);
    // White inside a black outline of one pixel; no smoothing, the cursor has only two colours.
    QImage inner = transparentImage(32, 32);
    {
        // The block ends this painter before the pixels of inner are read.
        QPainter q(&inner);
        q.setPen(Qt::NoPen);
        q.setBrush(Qt::white);
        q.drawPath(hand);
    }
    QImage out = image.copy();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(inner.pixel(x, y)) < 128)
                continue;
            // A pixel belongs to the outline if one of its eight neighbours is outside the shape.
            // Places beyond the image count as outside, and are tested first so that pixel() is
            // never asked for them. The outline thus lies within the shape and does not make the
            // hand larger.
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    edge = nx < 0 || ny < 0 || nx >= 32 || ny >= 32 || qAlpha(inner.pixel(nx, ny)) < 128;
                }
            // Both colours are fully opaque, so the premultiplied format holds them unchanged.
            out.setPixel(x, y, edge ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 255));
        }
    // The finger tip itself is the hot spot: make sure that exact pixel is part of the outline.
    out.setPixel(6, 0, qRgba(0, 0, 0, 255));
    return out;
}

} // namespace twinfold
