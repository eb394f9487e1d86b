#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace twinfold {

class ComparisonGrid;

// What screen readers see of the comparison grid: a table of the current view, its column headings
// as header cells, each copy mark a check box with its checked state, the other cells by their
// texts without the table file's padding and line breaks. The children are numbered as the item
// views number them in their focus events: a header row and a row-header column come first, so
// cell (row, column) is child (row + 1) x (columns + 1) + column + 1.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(ComparisonGrid* grid);
    ~GridAccessible() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    ComparisonGrid* grid() const;
    // A header or data cell: row -1 is the header row, column -1 the row-header column.
    QAccessibleInterface* cell(int row, int column) const;

private:
    void forgetCells();
    mutable QHash<int, QAccessible::Id> m_cells; // by child index
};

} // namespace twinfold
