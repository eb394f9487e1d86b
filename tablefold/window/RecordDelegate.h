#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace twinfold::tablefold {

// Paints a cell of the record grid: the pair's colour (or the cursor's, as Twinfold's grid draws it),
// a changed cell in a colour of its own, table 1's value on the upper line and table 2's on the lower,
// a side without a value hatched, a deleted record's line struck through, an unreadable value in red.
class RecordDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    RecordDelegate(const QAbstractItemView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
    // Whether the model's rows stand against an empty stand-in table: they paint as the same.
    void setPlain(bool plain) { m_plain = plain; }

private:
    const QAbstractItemView* m_view;
    bool m_plain = false;
};

} // namespace twinfold::tablefold
