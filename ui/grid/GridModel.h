#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace twinfold {

class WorkTable;
class WorkRow;

// The nine grid columns over the work table's current view. Nothing is copied: every cell is read
// from the table's row when it is drawn, so a fill of 99,999 rows costs the model nothing.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 9;
    enum Role
    {
        CopyMarkRole = Qt::UserRole + 1, // column 2: LCOPY as bool
        PictureRole,                     // column 3: FBMP as qint64
    };

    explicit GridModel(WorkTable* table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The column headings as the grid paints them, for screen readers (the view's own header is
    // hidden); empty until the grid names them.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setHeadings(const QStringList& headings);
    // What a screen reader says for a copy-mark cell; its checked state comes from the mark itself.
    void setCopyMarkName(const QString& name);

    // The view's row count changed, or rows changed wholesale.
    void reload();
    // One row of the view was written back (0-based); reloads when the view lost or gained rows.
    void rowChanged(int row);

    WorkTable* table() const { return m_table; }
    // The cell text of a 1-based column: two lines (folder 1, CR LF, folder 2) where the column has
    // two values; columns 2 and 3 carry pictures and no text.
    static QString cellText(const WorkRow& row, int column);
    static Qt::Alignment cellAlignment(int column);
    // What a screen reader says for a cell of a 1-based column other than the copy mark: the texts
    // trimmed, the two sides named and joined in one line; column 3 names the file type.
    static QString accessibleText(const WorkRow& row, int column);

private:
    bool hasRow(int row) const;
    int tableRows() const; // 0 without an open table

    WorkTable* m_table = nullptr;
    int m_rows = 0;
    QStringList m_headings;
    QString m_copyMarkName;
};

} // namespace twinfold
