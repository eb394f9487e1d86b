#include "ui/grid/GridAccessible.h"

#include "ui/grid/ComparisonGrid.h"
#include "ui/grid/GridModel.h"

#include <QHeaderView>
#include <QWindow>

namespace twinfold {

namespace {

constexpr int kCopyMarkColumn = 1; // 0-based

class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(const GridAccessible* table, int row, int column)
        : m_grid(table->grid()), m_row(row), m_column(column)
    {
    }

    bool isValid() const override
    {
        const ComparisonGrid* grid = m_grid;
        return grid != nullptr && m_row < grid->model()->rowCount() && m_column < grid->model()->columnCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    QAccessible::Role role() const override
    {
        if (m_row < 0)
            return m_column < 0 ? QAccessible::Pane : QAccessible::ColumnHeader;
        if (m_column < 0)
            return QAccessible::RowHeader;
        return m_column == kCopyMarkColumn ? QAccessible::CheckBox : QAccessible::Cell;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name || m_column < 0)
            return {};
        const QAbstractItemModel* model = m_grid->model();
        if (m_row < 0)
            return model->headerData(m_column, Qt::Horizontal).toString();
        return model->data(model->index(m_row, m_column), Qt::AccessibleTextRole).toString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        if (m_row < 0 || m_column < 0)
            return state;
        const QModelIndex index = m_grid->model()->index(m_row, m_column);
        const QRect shown = m_grid->visualRect(index);
        state.invisible = !shown.intersects(m_grid->viewport()->rect());
        state.offscreen = state.invisible;
        state.focusable = m_column > 0;
        state.focused = m_grid->hasFocus() && m_grid->currentIndex() == index;
        if (m_column == kCopyMarkColumn) {
            state.checkable = true;
            state.checked = m_grid->model()->data(index, GridModel::CopyMarkRole).toBool();
        }
        return state;
    }

    QRect rect() const override
    {
        if (!isValid() || m_row < 0 || m_column < 0)
            return {};
        const QRect shown = m_grid->visualRect(m_grid->model()->index(m_row, m_column));
        return QRect(m_grid->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        auto* table = static_cast<GridAccessible*>(parent());
        if (table == nullptr || m_column < 0)
            return {};
        return {table->cell(-1, m_column)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<ComparisonGrid> m_grid;
    int m_row, m_column;
};

} // namespace

GridAccessible::GridAccessible(ComparisonGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

GridAccessible::~GridAccessible()
{
    forgetCells();
}

ComparisonGrid* GridAccessible::grid() const
{
    return static_cast<ComparisonGrid*>(widget());
}

void* GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::columnCount() const
{
    return grid()->model()->columnCount();
}

int GridAccessible::rowCount() const
{
    return grid()->model()->rowCount();
}

int GridAccessible::childCount() const
{
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface* GridAccessible::cell(int row, int column) const
{
    if (row < -1 || column < -1 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const int index = (row + 1) * (columnCount() + 1) + column + 1;
    if (const auto found = m_cells.constFind(index); found != m_cells.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* made = new GridCellAccessible(this, row, column);
    m_cells.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* GridAccessible::child(int index) const
{
    const int width = columnCount() + 1;
    if (index < 0 || index >= childCount())
        return nullptr;
    return cell(index / width - 1, index % width - 1);
}

QAccessibleInterface* GridAccessible::cellAt(int row, int column) const
{
    return row >= 0 && column >= 0 ? cell(row, column) : nullptr;
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    auto* cellInterface = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cellInterface == nullptr || child->parent() == nullptr || child->parent()->object() != widget())
        return -1;
    return (cellInterface->rowIndex() + 1) * (columnCount() + 1) + cellInterface->columnIndex() + 1;
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const
{
    const QPoint inViewport = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = grid()->indexAt(inViewport);
    return index.isValid() ? cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* GridAccessible::focusChild() const
{
    const QModelIndex current = grid()->currentIndex();
    return grid()->hasFocus() && current.isValid() ? cell(current.row(), current.column()) : nullptr;
}

QString GridAccessible::columnDescription(int column) const
{
    return grid()->model()->headerData(column, Qt::Horizontal).toString();
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // A fill, a view or a cleared mark changes the rows wholesale; the cells are made again on demand.
    forgetCells();
}

void GridAccessible::forgetCells()
{
    const QHash<int, QAccessible::Id> cells = std::exchange(m_cells, {});
    for (QAccessible::Id id : cells)
        QAccessible::deleteAccessibleInterface(id);
}

} // namespace twinfold
