#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace twinfold {

// A widget painted in a solid colour of its own: Qt leaves a child's background unpainted unless told.
inline void fillBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace twinfold
