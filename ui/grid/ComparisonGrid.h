#pragma once

#include "ui/base/TableFonts.h"
#include "ui/grid/GridColourTable.h"

#include <QColor>
#include <QFont>
#include <QTableView>
#include <array>
#include <functional>
#include <string>

namespace twinfold {

class WorkTable;
class GridModel;
class GridBands;
class GridCellDelegate;
class MessageBoxes;
class DesktopFileTypePictures;

// The comparison grid "oBrw1": a view over the work table's current view, two text lines a row,
// with the super-header band above the column headers and the footer row below the rows.
class ComparisonGrid : public QTableView
{
    Q_OBJECT
public:
    struct Setup
    {
        WorkTable* table = nullptr;
        TableFonts fonts;
        QColor windowColour;                          // L, the launcher's background colour
        int baseFontSize = 14;                        // S
        int nPubLang = 2;                             // language of headers and tooltips, fixed when built
        std::function<int()> lastCompare;             // nLastCompare of the button bar
        std::function<int()> currentLanguage;         // nPubLang now (record-counter footer)
        std::function<std::string()> superHeaderText; // MYTITLESHEADER
        // MENUCAPTIONSET for "MYNAMEOPENFILE1" / "MYNAMEOPENFILE2"
        std::function<void(const std::string& item, const std::string& caption)> setMenuCaption;
        // Where the "DEBUG INFO" box of a grid built without rows goes; a Qt box when none.
        MessageBoxes* messageBoxes = nullptr;
        // The file-type pictures behind the FBMP handles of column 3; no pictures when none.
        const DesktopFileTypePictures* pictures = nullptr;
    };

    ComparisonGrid(Setup setup, QWidget* parent);
    ~ComparisonGrid() override;

    // Builds the nine columns and areas; returns the total column width in pixels.
    int MYCREATETABLE();
    // Puts the cursor on the first row of the current view and redraws (after a fill, a view change).
    void resetToFirstRow();
    // Reloads the rows after the table changed under the model.
    void reload();

    void setFooter(int column, const QString& text); // 1-based column
    QString footer(int column) const;
    void setSuperHeaderText(const QString& text);
    QString superHeaderText() const;
    void MYTITLESHLANG(); // super-header from MYTITLESHEADER, then focus
    void CHANGETABLE();

    // Current row of the view (1-based, 0 when none) and the current column (1-based).
    int cursorRow() const;
    int cursorColumn() const;

    // Heights in pixels (fractions kept) and the SETNOHOLES share-out.
    double superHeaderHeight() const;
    double headerHeight() const;
    double footerHeight() const;
    double rowHeight() const;
    double SETNOHOLES(); // gap: the horizontal scroll bar's height - 1, extra: 1
    double SETNOHOLES(double gap, double extra);
    int columnWidth(int column) const; // 1-based
    QString heading(int column) const; // as built, language fixed then

    // Texts of the tooltips as built (column 2 without its row number).
    QString toolTipText(int column) const;
    // The tooltip at a point of the grid: column 2's text with the screen row (0 over the header
    // area, -1 over the footer row), column 9's text, elsewhere none.
    QString toolTipAt(QPoint gridPos) const;
    // The screen row under a point of the grid: 1 for the first visible data row, 0 over the header
    // area, -1 over the footer row.
    int screenRowAt(QPoint gridPos) const;
    // The 1-based column under a viewport x, column 1 frozen at the left; right of the last column
    // counts as the last column.
    int columnAtX(int x) const;
    // Dragging one header onto another swaps the two columns (1-based); column 1 never moves.
    bool swapColumns(int first, int second);
    // The column shown to the right of a 1-based column; the last one gives itself.
    int columnRightOf(int column) const;
    // Left edge of a 1-based column in viewport x, column 1 always at 0.
    int columnLeft(int column) const;
    int topAreaHeight() const;    // super-header and headers, whole pixels
    int footerAreaHeight() const; // whole pixels
    const Setup& setup() const { return m_setup; }
    // The colours every area is drawn in; LISTCOLORTABLE sets them when the grid is built.
    const GridColours& colours() const { return m_colours; }
    void setColours(const GridColours& colours);
    GridModel* gridModel() const { return m_model; }

    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString&) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyRowHeight();
    // Gives the Files column the width the others leave of the viewport, at least its own; true
    // when its width changed.
    bool fitFilesColumn();
    void layOutRowsAndBands(int top, int bottom, int firstRow, int cursor, bool cursorShown);
    void editCopyMark(bool newMark);
    void moveToNextColumn(int row, int column);
    int m_wheelRemainder = 0; // eighths of a degree not yet turned into rows
    void showEmptyGridInfo();
    void paintFrozenColumn();
    void updateBands();
    int wholeRowsIn(int height) const;
    void setRowRange(int rowAreaHeight, int firstRow);
    QRect wholeRowArea() const; // the viewport's whole rows, from its top

    Setup m_setup;
    GridColours m_colours;
    GridModel* m_model = nullptr;
    GridCellDelegate* m_delegate = nullptr;
    GridBands* m_topBand = nullptr;
    GridBands* m_footerBand = nullptr;
    QFont m_ownFont;
    std::array<QString, 9> m_headings;
    std::array<QString, 9> m_footers;
    QString m_markToolTip, m_runToolTip;
    QString m_superHeaderText;
    double m_superHeaderHeight = 90, m_headerHeight = 0, m_footerHeight = 0, m_rowHeight = 0;
    bool m_firstDrawingDone = false;
    bool m_inGeometryUpdate = false;
    int m_filesColumnWidth = 0; // the Files column's own width, before any spare width
    bool m_fittingFilesColumn = false;

signals:
    void superHeaderClicked();                      // FUNSHEADER
    void copyMarkEdited(bool newMark);              // after LCOPY changed: MYCHECKBOX2
    void runCellActivated();                        // RUNCOMPARE for the cursor row
    void headerClicked(int column, QPoint gridPos); // SELECTHEADERS, columns 2 to 9
    void footerClicked(int column, QPoint gridPos); // SELECTFOOTERS, columns 2 to 9
    void rowContextMenu(QPoint globalPos);          // the context menu
};

} // namespace twinfold
