#pragma once

#include "ui/TableFonts.h"

#include <QColor>
#include <QTableView>

#include <functional>
#include <string>

namespace twinfold {

class WorkTable;
class GridModel;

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
        QColor windowColour;        // L, the launcher's background colour
        int baseFontSize = 14;      // S
        int nPubLang = 2;           // language of headers and tooltips, fixed when built
        std::function<int()> lastCompare;          // nLastCompare of the button bar
        std::function<int()> currentLanguage;      // nPubLang now (record-counter footer)
        std::function<std::string()> superHeaderText; // MYTITLESHEADER
        // MENUCAPTIONSET for "MYNAMEOPENFILE1" / "MYNAMEOPENFILE2"
        std::function<void(const std::string& item, const std::string& caption)> setMenuCaption;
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
    double SETNOHOLES();
    int columnWidth(int column) const; // 1-based
    QString heading(int column) const; // as built, language fixed then
    void setHorizontalScrolling(bool on);

signals:
    void superHeaderClicked();                       // FUNSHEADER
    void copyMarkEdited(bool newMark);               // after LCOPY changed: MYCHECKBOX2
    void runCellActivated();                         // RUNCOMPARE for the cursor row
    void headerClicked(int column, QPoint gridPos);  // SELECTHEADERS, columns 2 to 9
    void footerClicked(int column, QPoint gridPos);  // SELECTFOOTERS, columns 2 to 9
    void rowContextMenu(QPoint globalPos);           // the context menu
};

} // namespace twinfold
