#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace twinfold {

class DesktopFileTypePictures;
struct GridColours;

// Paints the grid's data cells: the cell colour or the cursor-row gradients, the two-line texts,
// the check images of column 2 and the file-type picture of column 3, and the grey cell lines.
// Cells are never edited in place, so the delegate makes no editors.
class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The colours are the grid's own table, read at every paint.
    GridCellDelegate(const QAbstractItemView* view, const GridColours& colours, QFont cellFont,
                     const DesktopFileTypePictures* pictures, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }

private:
    const QAbstractItemView* m_view;
    const GridColours& m_colours;
    QFont m_font;
    const DesktopFileTypePictures* m_pictures;
};

} // namespace twinfold
