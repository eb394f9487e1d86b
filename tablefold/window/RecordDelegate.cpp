#include "tablefold/window/RecordDelegate.h"

#include "tablefold/window/RecordColours.h"
#include "tablefold/window/RecordModel.h"

#include <QAbstractItemView>
#include <QPainter>

namespace twinfold::tablefold {

RecordDelegate::RecordDelegate(const QAbstractItemView* view, QObject* parent)
    : QStyledItemDelegate(parent), m_view(view)
{
}

void RecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const auto state = static_cast<PairState>(index.data(RecordModel::StateRole).toInt());
    const bool changed = index.data(RecordModel::ChangedRole).toBool();
    const int absent = index.data(RecordModel::AbsentRole).toInt();
    const int unreadable = index.data(RecordModel::UnreadableRole).toInt();
    const QModelIndex current = m_view->currentIndex();
    const bool cursorRow = current.isValid() && current.row() == index.row();
    const bool currentCell = cursorRow && current.column() == index.column();

    if (currentCell && m_view->hasFocus())
        fillVerticalGradient(*painter, rect, gridColours::currentCell);
    else if (changed && !m_plain)
        painter->fillRect(rect, recordColours::changedCell);
    else if (cursorRow)
        fillVerticalGradient(*painter, rect, m_view->hasFocus() ? gridColours::cursorRow : gridColours::unfocusedCursorRow);
    else
        painter->fillRect(rect, m_plain ? recordColours::same : recordColours::rowColour(state));

    const QRect inner = rect.adjusted(0, 0, -1, -1);
    const int half = inner.height() / 2;
    const QRect lines[2] = {QRect(inner.left(), inner.top(), inner.width(), half),
                            QRect(inner.left(), inner.top() + half, inner.width(), inner.height() - half)};
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    painter->setFont(option.font);
    for (int side = 1; side <= 2; ++side) {
        const QRect& line = lines[side - 1];
        if (absent & side) {
            painter->fillRect(line, QBrush(recordColours::halfLine, Qt::BDiagPattern));
            continue;
        }
        const bool struck = (side == 1 && state == PairState::Deleted1) ||
                            (side == 2 && state == PairState::Deleted2) || state == PairState::Hidden;
        QFont font = option.font;
        font.setStrikeOut(struck);
        font.setItalic((unreadable & side) != 0);
        painter->setFont(font);
        painter->setPen((unreadable & side)   ? recordColours::unreadableText
                        : struck             ? recordColours::deletedText
                                             : gridColours::cellText);
        const QString text = index.data(side == 1 ? RecordModel::LineOneRole : RecordModel::LineTwoRole).toString();
        const QRect textRect = line.adjusted(3, 0, -3, 0);
        painter->drawText(textRect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
    // A faint line between table 1's value and table 2's.
    painter->fillRect(QRect(inner.left(), inner.top() + half, inner.width(), 1),
                      QBrush(recordColours::halfLine, Qt::Dense4Pattern));
    drawCellLines(*painter, rect);
}

} // namespace twinfold::tablefold
