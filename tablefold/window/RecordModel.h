#pragma once

#include "tablefold/engine/Comparison.h"
#include "tablefold/window/PairView.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include <vector>

// The record grid's model: one row per pair under the filter, one column per field of either table,
// each cell two lines, table 1's value over table 2's. Nothing is decoded ahead: a row's values are
// read from the tables when the grid first paints it and kept for the few hundred rows painted last,
// so a million pairs cost the model what the comparison costs.
namespace twinfold::tablefold {

class RecordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        LineOneRole = Qt::UserRole + 1, // QString: table 1's value on one line
        LineTwoRole,                    // table 2's
        StateRole,                      // int: the pair's PairState
        ChangedRole,                    // bool: the field's values differ
        AbsentRole,                     // int: 1 table 1 has no value here (no record, no field), 2 table 2, 3 both
        UnreadableRole,                 // int: the same bits for a value that could not be read
        MemoRole,                       // bool: a memo column, whose cell opens both texts
    };
    static constexpr int kRowCacheSize = 512;

    explicit RecordModel(QObject* parent = nullptr);

    // The comparison shown (owned by the window; null for none) and the side that stands in for a
    // table that could not be opened (0 for none).
    void setComparison(Comparison* comparison, int missingSide, PairFilter filter);
    void setFilter(PairFilter filter);
    Comparison* comparison() const { return m_comparison; }
    const PairView& view() const { return m_view; }
    int missingSide() const { return m_missingSide; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    RecordPair pairAt(int row) const;
    const std::vector<FieldPair>& columns() const { return m_columns; }
    // The field's name, and its type and size in each table ("C 20", "-" where it lacks the field).
    QString columnName(int column) const;
    QString columnDescriptors(int column) const;
    bool isMemoColumn(int column) const;
    // A cell's two values whole (a memo's every line), for the memo panel and the clipboard.
    QString fullValue(int row, int column, int side) const;
    // The row's values (both lines), tab-separated, for the clipboard.
    QString rowText(int row) const;
    // The first column of the row with a value that holds the text, letter case aside, or -1; the
    // values are read afresh and not kept.
    int findInRow(int row, const QString& text) const;
    // The frozen column: the record numbers, and the key above them when matched by key.
    QString rowHeading(int row) const;
    // "same", "changed", "only in table 1" ...
    static QString stateText(PairState state);
    // How many rows were read from the tables since the comparison was set, and how many are kept.
    int decodedRows() const { return m_decoded; }
    int keptRows() const { return m_rows.size(); }

private:
    struct CachedRow
    {
        RecordPair pair;
        QStringList one, two;
        std::vector<char> changed, absent, unreadable;
    };
    const CachedRow& rowAt(int row) const;
    void fill(CachedRow& cached, int row) const;
    QString shown(const xbase::Value& value) const;

    Comparison* m_comparison = nullptr;
    int m_missingSide = 0;
    PairView m_view;
    std::vector<FieldPair> m_columns;
    std::vector<int> m_commonOfColumn; // position in structure().common, -1 for a field of one table
    std::vector<char> m_memoColumn;
    std::vector<char> m_numericColumn; // numbers stand right-aligned
    mutable QCache<int, CachedRow> m_rows{kRowCacheSize};
    mutable int m_decoded = 0;
};

} // namespace twinfold::tablefold
