#include "ui/grid/GridCellDelegate.h"

#include "ui/base/FileTypeIcons.h"
#include "ui/base/Images.h"
#include "ui/grid/GridColourTable.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridPainting.h"

#include <QAbstractItemView>
#include <QPainter>

namespace twinfold {

GridCellDelegate::GridCellDelegate(const QAbstractItemView* view, const GridColours& colours, QFont cellFont,
                                   const DesktopFileTypePictures* pictures, QObject* parent)
    : QStyledItemDelegate(parent), m_view(view), m_colours(colours), m_font(std::move(cellFont)),
      m_pictures(pictures)
{
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const QModelIndex current = m_view->currentIndex();
    const bool cursorRow = current.isValid() && current.row() == index.row();
    const bool focused = m_view->hasFocus();

    QColor text = m_colours.cellText;
    if (!cursorRow) {
        painter->fillRect(rect, m_colours.cellBackground);
    } else if (!focused) {
        fillVerticalGradient(*painter, rect, m_colours.unfocusedCursorRow);
        text = m_colours.unfocusedCursorText;
    } else {
        const bool currentCell = current.column() == index.column();
        fillVerticalGradient(*painter, rect, currentCell ? m_colours.currentCell : m_colours.cursorRow);
        text = m_colours.cursorText;
    }

    const QRect inner = rect.adjusted(0, 0, -1, -1); // the cell lines take the last pixel row and column
    const int column = index.column() + 1;
    if (column == 2 || column == 3) {
        QPixmap picture;
        if (column == 2) {
            const bool mark = index.data(GridModel::CopyMarkRole).toBool();
            picture = Images::pixmap(mark ? QStringLiteral("CheckT28") : QStringLiteral("CheckF28"));
        } else if (m_pictures) {
            picture = m_pictures->pixmap(index.data(GridModel::PictureRole).toLongLong());
        }
        if (!picture.isNull()) {
            const QSize size = picture.deviceIndependentSize().toSize();
            const QRect place(inner.left() + (inner.width() - size.width()) / 2,
                              inner.top() + (inner.height() - size.height()) / 2, size.width(),
                              size.height());
            painter->drawPixmap(place, picture);
        }
    } else {
        painter->setFont(m_font);
        painter->setPen(text);
        const auto alignment =
            Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        drawAreaText(*painter, inner, index.data(Qt::DisplayRole).toString(), alignment);
    }
    drawCellLines(*painter, rect, m_colours.line);
}

} // namespace twinfold
