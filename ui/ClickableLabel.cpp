#include "ui/ClickableLabel.h"

#include <QMouseEvent>

namespace twinfold {

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the label that was pressed even when the pointer has left it, so
    // dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::enterEvent(QEnterEvent* event)
{
    emit entered();
    QLabel::enterEvent(event);
}

void ClickableLabel::leaveEvent(QEvent* event)
{
    emit left();
    QLabel::leaveEvent(event);
}

} // namespace twinfold
