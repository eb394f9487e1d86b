#include "ui/base/FittedMessageBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <algorithm>

namespace twinfold {

QLabel* FittedMessageBox::textLabel() const
{
    return findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

bool FittedMessageBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // QMessageBox sizes itself anew, wrapping, on every layout request.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        fitToText();
    return handled;
}

void FittedMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox sizes itself here, wrapping as it likes; the size is then made again from the text.
    QMessageBox::showEvent(event);
    fitToText();
}

void FittedMessageBox::changeEvent(QEvent* event)
{
    QMessageBox::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
        if (isVisible())
            fitToText();
        break;
    default:
        break;
    }
}

void FittedMessageBox::fitToText()
{
    QLabel* label = textLabel();
    if (label == nullptr || layout() == nullptr)
        return;

    const QScreen* where = screen();
    const QRect area = where != nullptr ? where->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // The window manager reports the box's frame only once it is mapped; until then the frame of the
    // window it stands over is the best guess.
    QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty() && parentWidget() != nullptr) {
        const QWidget* owner = parentWidget()->window();
        frame = owner->frameGeometry().size() - owner->size();
    }
    frame = frame.expandedTo(QSize(0, 0));
    const int widest = std::max(1, area.width() - frame.width());

    label->setWordWrap(false);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout()->activate();
    int width = layout()->totalMinimumSize().width();
    if (width > widest) {
        // Longer than the screen is wide: wrapping is the lesser harm than a box out of reach.
        label->setWordWrap(true);
        layout()->activate();
        width = widest;
    }
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(width, height);
    // The label's own change asks for a layout again, which QMessageBox would answer by wrapping.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);

    // Placed for the size Qt had chosen: centred again for this one, over the window it belongs to,
    // and kept inside the available area.
    if (testAttribute(Qt::WA_Moved))
        return;
    const QSize outer = QSize(width, height) + frame;
    QPoint centre = area.center();
    if (parentWidget() != nullptr && parentWidget()->window()->isVisible())
        centre = parentWidget()->window()->frameGeometry().center();
    int left = centre.x() - outer.width() / 2;
    int top = centre.y() - outer.height() / 2;
    left = std::max(area.left(), std::min(left, area.right() + 1 - outer.width()));
    top = std::max(area.top(), std::min(top, area.bottom() + 1 - outer.height()));
    move(left, top);
    setAttribute(Qt::WA_Moved, false);
}

} // namespace twinfold
