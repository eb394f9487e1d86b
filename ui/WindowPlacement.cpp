#include "ui/WindowPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace twinfold {

void fitOuterSizeAndCentre(QWidget& window, QSize outer)
{
    const QRect frame = window.frameGeometry();
    const int frameWidth = frame.width() - window.width();
    const int frameHeight = frame.height() - window.height();
    if (frameWidth > 0 || frameHeight > 0)
        window.setFixedSize(outer.width() - frameWidth, outer.height() - frameHeight);
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->geometry();
        window.move(area.x() + (area.width() - outer.width()) / 2,
                    area.y() + (area.height() - outer.height()) / 2);
    }
}

} // namespace twinfold
