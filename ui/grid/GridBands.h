#pragma once

#include <QWidget>

namespace twinfold {

class ComparisonGrid;

// One of the grid's painted bands: the top one holds the super-header band over all columns and the
// column headers below it, the footer one the footer row under the data rows. Both follow the
// grid's column widths and horizontal scrolling, with column 1 frozen at the left, and report their
// clicks through the grid's signals.
class GridBands : public QWidget
{
    Q_OBJECT
public:
    enum class Area
    {
        Top,
        Footer,
    };

    GridBands(Area area, ComparisonGrid* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintTop(QPainter& painter);
    void paintFooter(QPainter& painter);
    // Column whose right border lies within a few pixels of x in the header part, else 0.
    int resizeBorderAt(QPoint point) const;
    bool inSuperHeader(QPoint point) const;
    int superHeaderRight() const;

    Area m_area;
    ComparisonGrid* m_grid;
    int m_pressedColumn = 0;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    int m_resizingColumn = 0;
    int m_resizeStartX = 0;
    int m_resizeStartWidth = 0;
};

} // namespace twinfold
