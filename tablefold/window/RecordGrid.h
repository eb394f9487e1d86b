#pragma once

#include <QTableView>

namespace twinfold::tablefold {

class RecordModel;
class RecordHeader;
class RecordDelegate;

// The record grid: one row per pair, two lines a row as in Twinfold's grid, the record number (or
// key) column frozen at the left. All rows are of one height, so the view never measures them and a
// million rows scroll as a hundred do.
class RecordGrid : public QTableView
{
    Q_OBJECT
public:
    RecordGrid(RecordModel* model, QWidget* parent = nullptr);

    RecordModel* records() const { return m_model; }
    // After the model took another comparison: column widths from the fields, the frozen column's
    // width from its headings.
    void fitColumns();
    void setPlain(bool plain);
    // Puts the cursor on the row (keeping its column) and shows it in the middle of the view.
    void goToRow(int row);
    int cursorRow() const;

    // The clipboard gets the current cell's two values, or the row's.
    void copyCell();
    void copyRow();

signals:
    // Enter or a double click on a memo cell.
    void memoRequested(int row, int column);
    // The cursor moved to another cell (also to none).
    void cursorMoved();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyboardSearch(const QString&) override {}

private:
    void requestMemo(const QModelIndex& index);

    RecordModel* m_model;
    RecordHeader* m_header;
    RecordDelegate* m_delegate;
};

} // namespace twinfold::tablefold
