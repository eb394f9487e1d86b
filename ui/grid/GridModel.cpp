#include "ui/grid/GridModel.h"

#include "core/CopyViews.h"
#include "core/WorkTable.h"

namespace twinfold {

namespace {

constexpr int kCopyMarkColumn = 2; // 1-based

// The table file keeps its texts blank-padded to the field width, and the grid shows them as
// stored, so right-aligned and centred columns keep the padding's offset.
QString asStored(const std::string& text, int width)
{
    QString value = QString::fromStdString(text);
    if (value.size() < width)
        value += QString(width - value.size(), QLatin1Char(' '));
    return value;
}

QString twoLines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

} // namespace

GridModel::GridModel(WorkTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    m_rows = tableRows();
}

int GridModel::tableRows() const
{
    return m_table && m_table->isOpen() ? m_table->count() : 0;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

bool GridModel::hasRow(int row) const
{
    // The view may have shrunk under the model (a cleared mark leaves a copy view) before the grid
    // reloads; such a row reads as nothing rather than past the end.
    return m_table && row >= 0 && row < m_rows && row < m_table->count();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return {};
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(m_table->row(index.row() + 1), column);
    case Qt::TextAlignmentRole:
        return int(cellAlignment(column));
    case CopyMarkRole:
        return m_table->row(index.row() + 1).lcopy;
    case Qt::CheckStateRole:
        // Read by screen readers only: the grid paints its own check boxes.
        if (column == kCopyMarkColumn)
            return m_table->row(index.row() + 1).lcopy ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::AccessibleTextRole:
        if (column == kCopyMarkColumn)
            return m_copyMarkName;
        return accessibleText(m_table->row(index.row() + 1), column);
    case PictureRole:
        return qint64(m_table->row(index.row() + 1).fbmp);
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Column 1 is locked: the cell cursor never stands in it.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    // Checkable for screen readers; a change of the mark goes through the grid's own edit, since
    // setData takes nothing.
    if (index.column() + 1 == kCopyMarkColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headings.size())
        return {};
    return m_headings[section];
}

void GridModel::setHeadings(const QStringList& headings)
{
    m_headings = headings;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void GridModel::setCopyMarkName(const QString& name)
{
    m_copyMarkName = name;
}

void GridModel::reload()
{
    beginResetModel();
    m_rows = tableRows();
    endResetModel();
}

void GridModel::rowChanged(int row)
{
    if (tableRows() != m_rows) {
        reload();
        return;
    }
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

QString GridModel::cellText(const WorkRow& row, int column)
{
    const RowSide& one = row.side1;
    const RowSide& two = row.side2;
    switch (column) {
    case 1:
        return QString::fromStdString(rowNumberText(row.nn));
    case 4:
        return twoLines(asStored(one.dir(), 4) + asStored(one.file, 50),
                        asStored(two.dir(), 4) + asStored(two.file, 50));
    case 5:
        return twoLines(QString::fromStdString(sizeCellText(one.size)),
                        QString::fromStdString(sizeCellText(two.size)));
    case 6:
        return twoLines(QString::fromStdString(dateCellText(one.date)),
                        QString::fromStdString(dateCellText(two.date)));
    case 7:
        return twoLines(asStored(one.time(), 10), asStored(two.time(), 10));
    case 8:
        return twoLines(asStored(one.status(), 6), asStored(two.status(), 6));
    case 9:
        return asStored(row.runFunc(), 10);
    default:
        return {};
    }
}

QString GridModel::accessibleText(const WorkRow& row, int column)
{
    if (column == 3)
        return QString::fromStdString(row.fileExt()).trimmed();
    // Without the fields' padding and the CR LF between the two lines: the Files column names its
    // sides itself ("1: ", "2: "), the others are given them.
    const QStringList lines = cellText(row, column).split(QStringLiteral("\r\n"));
    if (lines.size() == 1)
        return lines.first().simplified();
    QStringList sides;
    for (int side = 0; side < lines.size(); ++side) {
        QString value = lines[side].simplified();
        if (column == 6 && value == QLatin1String(". .")) // the empty date
            value.clear();
        sides << (column == 4 ? value : QStringLiteral("%1: %2").arg(side + 1).arg(value).trimmed());
    }
    return sides.join(QStringLiteral(", "));
}

Qt::Alignment GridModel::cellAlignment(int column)
{
    switch (column) {
    case 4:
        return Qt::AlignLeft;
    case 5:
    case 7:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

} // namespace twinfold
