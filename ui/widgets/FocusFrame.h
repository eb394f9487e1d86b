#pragma once

#include <QPainter>
#include <QPen>
#include <QRect>

namespace twinfold {

// The keyboard focus, plain to see on any fill: a dark two-pixel frame with a light line inside it.
// The style's dotted rectangle vanished on the bar's coloured buttons.
inline void paintFocusFrame(QPainter& painter, const QRect& area)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(area).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.drawRect(area.adjusted(2, 2, -3, -3));
    painter.restore();
}

} // namespace twinfold
