#include "ui/widgets/BlockProgressBar.h"

#include <QPainter>
#include <qdrawutil.h>

namespace twinfold {

namespace {

constexpr int kBorder = 1;
constexpr int kBlockGap = 2;

} // namespace

BlockProgressBar::BlockProgressBar(QWidget* parent) : QProgressBar(parent), m_background(palette().color(QPalette::Base))
{
    setOrientation(Qt::Horizontal);
    setTextVisible(false);
}

void BlockProgressBar::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

double BlockProgressBar::filledFraction() const
{
    if (value() < minimum())
        return 0.0;
    if (maximum() <= minimum())
        return value() >= maximum() ? 1.0 : 0.0;
    return double(value() - minimum()) / double(maximum() - minimum());
}

void BlockProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect();
    qDrawShadePanel(&painter, outer, palette(), true, kBorder);
    const QRect inner = outer.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    painter.fillRect(inner, m_background);

    const QRect area = inner.adjusted(1, 1, -1, -1);
    if (area.isEmpty())
        return;
    // Blocks two thirds as wide as the bar is high, as the classic Windows bar draws them.
    const int blockWidth = qMax(2, area.height() * 2 / 3);
    const int filled = static_cast<int>(area.width() * filledFraction());
    const QColor block = palette().color(QPalette::Highlight);
    for (int x = 0; x < filled; x += blockWidth + kBlockGap)
        painter.fillRect(QRect(area.x() + x, area.y(), qMin(blockWidth, filled - x), area.height()), block);
}

} // namespace twinfold
