#include "ui/window/LanguageCombo.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace twinfold {

LanguageCombo::LanguageCombo(QWidget* parent) : QComboBox(parent)
{
    // A plain list entry, flag and text, measured as it is painted: the menu-like entries some styles
    // give a combo box report a smaller width than they paint, and shorten the text to fit it.
    setItemDelegate(new QStyledItemDelegate(this));
    // Sized to its entries, the list has nothing to shorten.
    view()->setTextElideMode(Qt::ElideNone);
}

void LanguageCombo::showPopup()
{
    // Qt sizes the list from the box's width, and some styles lay it over the box so that the current
    // entry covers the box's text, which puts most of the list above the flag. Its place and size are
    // made again here from the entries.
    QComboBox::showPopup();
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    if (popup == window() || count() == 0)
        return;

    int rowsWidth = list->sizeHintForColumn(0);
    int rowsHeight = 0;
    for (int row = 0; row < count(); ++row)
        rowsHeight += std::max(0, list->sizeHintForRow(row));
    // What the popup adds around its rows: its frame, the list's frame and margins. A scroll bar that
    // Qt showed for a list too short for the entries is not needed once the list is tall enough.
    QSize around = popup->size() - list->viewport()->size();
    if (list->verticalScrollBar()->isVisible())
        around.rwidth() -= list->verticalScrollBar()->width();
    // A character's width of room after the longest name, so it does not touch the list's edge.
    rowsWidth += list->fontMetrics().averageCharWidth();
    const QSize wanted(std::max(width(), rowsWidth + around.width()), rowsHeight + around.height());

    const QRect area = screen() != nullptr ? screen()->availableGeometry() : QRect(QPoint(0, 0), wanted);
    const QPoint boxTop = mapToGlobal(QPoint(0, 0));
    const QPoint boxBottom = mapToGlobal(QPoint(0, height()));
    int top = boxBottom.y();
    if (top + wanted.height() > area.bottom() + 1)
        top = std::max(area.top(), boxTop.y() - wanted.height());
    int left = std::min(boxBottom.x(), area.right() + 1 - wanted.width());
    left = std::max(left, area.left());
    popup->setGeometry(left, top, std::min(wanted.width(), area.width()),
                       std::min(wanted.height(), area.height()));
}

void LanguageCombo::hidePopup()
{
    QComboBox::hidePopup();
    hide();
}

} // namespace twinfold
