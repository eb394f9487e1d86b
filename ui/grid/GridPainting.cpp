#include "ui/grid/GridPainting.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>

namespace twinfold {

namespace {

QPixmap gradientStrip(int height, const ColourPair& colours)
{
    static QHash<QString, QPixmap> cache;
    const QString key =
        QStringLiteral("%1/%2/%3").arg(height).arg(colours.top.rgb()).arg(colours.bottom.rgb());
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage strip(1, height, QImage::Format_RGB32);
    const int steps = height > 1 ? height - 1 : 1;
    for (int y = 0; y < height; ++y) {
        auto step = [&](int from, int to) { return from + (to - from) * y / steps; };
        strip.setPixel(0, y,
                       qRgb(step(colours.top.red(), colours.bottom.red()),
                            step(colours.top.green(), colours.bottom.green()),
                            step(colours.top.blue(), colours.bottom.blue())));
    }
    QPixmap pixmap = QPixmap::fromImage(strip);
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace

void fillVerticalGradient(QPainter& painter, const QRect& rect, const ColourPair& colours)
{
    if (rect.isEmpty())
        return;
    painter.drawPixmap(rect, gradientStrip(rect.height(), colours));
}

void drawAreaText(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment horizontal)
{
    if (text.isEmpty())
        return;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const bool twoLines = shown.contains(QLatin1Char('\n'));
    const Qt::Alignment vertical = twoLines ? Qt::AlignTop : Qt::AlignVCenter;
    // A small inset keeps the text off the grid lines, as the original cells do.
    const QRect inner = rect.adjusted(2, 0, -2, 0);
    const int flags = int(horizontal | vertical) | Qt::TextIncludeTrailingSpaces;
    if (!twoLines) {
        painter.drawText(inner, flags, shown);
        return;
    }
    // Each line is laid out on its own: in one layout the line break counts as a blank at the end of
    // the first line, which shifts it against the second in centred and right-aligned cells (the
    // folder-1 time would no longer stand over the folder-2 time).
    const int step = painter.fontMetrics().lineSpacing();
    int top = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        if (top >= inner.height())
            break;
        painter.drawText(inner.adjusted(0, top, 0, 0), flags, line);
        top += step;
    }
}

void drawCellLines(QPainter& painter, const QRect& rect, const QColor& line)
{
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
}

} // namespace twinfold
