#pragma once

#include <QHeaderView>

// The grid's frozen column at the left: the record numbers of each pair (and its key above them when
// the records are matched by key), in the pair's colour. It is the table view's vertical header, so
// it stays in place while the fields scroll sideways.
namespace twinfold::tablefold {

class RecordHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit RecordHeader(QWidget* parent = nullptr);

    // Measures the headings of the first and last rows (never all of them) for the column's width.
    void fitWidth();
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_width = 60;
};

} // namespace twinfold::tablefold
