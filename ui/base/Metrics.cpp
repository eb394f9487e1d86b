#include "ui/base/Metrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace twinfold {

namespace {

struct DefaultFont
{
    std::optional<QString> face;
    std::optional<int> size;
};

DefaultFont& defaults()
{
    static DefaultFont d;
    return d;
}

QScreen* primaryScreen()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                        : nullptr;
}

} // namespace

int modeSizeFont(int h, bool largeFonts)
{
    if (h == 600)
        return largeFonts ? 10 : 12;
    if (h == 768)
        return largeFonts ? 12 : 14;
    if (h == 800)
        return largeFonts ? 14 : 16;
    if (h >= 1050 && h <= 1080)
        return largeFonts ? 15 : 18;
    if (h == 1152)
        return largeFonts ? 18 : 20;
    if (h >= 1200)
        return largeFonts ? 22 : 24;
    return 14;
}

int MODESIZEFONT()
{
    return modeSizeFont(screenHeight(), LARGEFONTS());
}

bool LARGEFONTS()
{
    return logicalDpiX() == 120;
}

int screenWidth()
{
    QScreen* s = primaryScreen();
    return s ? s->geometry().width() : 0;
}

int screenHeight()
{
    QScreen* s = primaryScreen();
    return s ? s->geometry().height() : 0;
}

int logicalDpiX()
{
    QScreen* s = primaryScreen();
    return s ? int(std::lround(s->logicalDotsPerInchX())) : 96;
}

int logicalDpiY()
{
    QScreen* s = primaryScreen();
    return s ? int(std::lround(s->logicalDotsPerInchY())) : 96;
}

int taskbarHeight()
{
    QScreen* s = primaryScreen();
    return s ? qMax(0, s->geometry().height() - s->availableGeometry().height()) : 0;
}

int horizontalScrollBarHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int verticalScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int GETCLIENTWIDTH(const QWidget* window)
{
    return window ? window->width() : 0;
}

int GETCLIENTHEIGHT(const QWidget* window)
{
    return window ? window->height() : 0;
}

int pointsToPixels(int points)
{
    return int(std::lround(points * logicalDpiY() / 72.0));
}

int pixelsToPoints(int pixels)
{
    // The inverse of the rounding above for every size the program uses: one pixel of rounding is
    // less than half a point at 96 dpi and above.
    return int(std::lround(pixels * 72.0 / logicalDpiY()));
}

QFont makeFont(const QString& face, int points, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font(face);
    font.setPixelSize(qMax(1, pointsToPixels(points)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

void setDefaultFont(const QString& face, int points)
{
    defaults().face = face;
    defaults().size = points;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(makeFont(face, points));
}

QString defaultFontFace()
{
    if (defaults().face)
        return *defaults().face;
    return QGuiApplication::font().family();
}

int defaultFontSize()
{
    if (defaults().size)
        return *defaults().size;
    const QFont font = QGuiApplication::font();
    return font.pointSize() > 0 ? font.pointSize() : pixelsToPoints(font.pixelSize());
}

int GETTXTWIDTH(const QString& text, std::optional<int> points, std::optional<QString> face)
{
    const QFont font = makeFont(face ? *face : defaultFontFace(), points ? *points : defaultFontSize());
    return QFontMetrics(font).horizontalAdvance(text);
}

int GETTXTWIDTH(int letterCount, std::optional<int> points, std::optional<QString> face)
{
    return GETTXTWIDTH(QString(qMax(0, letterCount), QLatin1Char('A')), points, face);
}

int GETTXTWIDTH()
{
    return GETTXTWIDTH(QStringLiteral("AA"));
}

QFont fontFittingWidth(QFont font, const QStringList& texts, int width)
{
    auto widest = [&texts](const QFont& f) {
        const QFontMetrics metrics(f);
        int w = 0;
        for (const QString& text : texts)
            w = qMax(w, metrics.horizontalAdvance(text));
        return w;
    };
    const int smallest = qMax(1, font.pixelSize() / 2);
    while (font.pixelSize() > smallest && widest(font) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

FontDescription describeFont(const QFont& font)
{
    FontDescription d;
    d.face = font.family();
    d.size = font.pixelSize() > 0 ? pixelsToPoints(font.pixelSize()) : int(std::lround(font.pointSizeF()));
    d.bold = font.bold();
    d.italic = font.italic();
    d.underline = font.underline();
    d.strikeOut = font.strikeOut();
    d.angle = 0;
    return d;
}

FontDescription defaultFontDescription()
{
    FontDescription d;
    d.face = defaultFontFace();
    d.size = defaultFontSize();
    return d;
}

QString fontDescriptionText(const FontDescription& d)
{
    auto logical = [](bool b) { return b ? QStringLiteral(".T.") : QStringLiteral(".F."); };
    return QStringLiteral("{\"%1\", %2, %3, %4, %5, %6, %7}")
        .arg(d.face)
        .arg(d.size)
        .arg(logical(d.bold), logical(d.italic), logical(d.underline), logical(d.strikeOut))
        .arg(d.angle);
}

} // namespace twinfold
