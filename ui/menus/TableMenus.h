#pragma once

#include "ui/base/Metrics.h"

#include <QList>
#include <QObject>
#include <QString>
#include <string>

class QMenu;

namespace twinfold {

class ComparisonGrid;
class MessageBoxes;
class WorkTable;

// MENUCAPTIONSET: the caption of the named menu item of the named window, shown as written (an "&"
// stays an "&"); nothing when either is not there.
void MENUCAPTIONSET(const std::string& itemName, const std::string& windowName, const std::string& caption);

// The mark menu's choice applied: the copy mark of every row of the table's current view, each row
// written back; a cleared row leaves a copy view at once.
void setEveryMarkInView(WorkTable& table, bool mark);

// The menus of the comparison grid: its context menu, and the header and footer clicks that open the
// mark menu or recompute the size totals. Lives as a child of the grid, as long as it.
class TableMenus : public QObject
{
    Q_OBJECT
public:
    TableMenus(ComparisonGrid& grid, WorkTable& table, MessageBoxes& boxes);

    // Builds the context menu with its screen and font texts taken now, once.
    void MYCREATETABLEMENU(const QString& fontFace, int fontSize);

    // A click on a header or footer of columns 2 to 9, at a pixel position inside the grid.
    void SELECTHEADERS(int pixelRow, int pixelColumn, int rowPosition, ComparisonGrid& grid);
    void SELECTFOOTERS(int pixelRow, int pixelColumn, int rowPosition, ComparisonGrid& grid);

    QMenu* contextMenu() const { return m_contextMenu; }
    // The mark menu, as a click on the check-box column's header opens it, and its choice applied.
    void openMarkMenu();

    static QString fontText(const QString& face, int size);
    static QString screenText(bool largeFonts, int width, int height);

private:
    void selectColumn(int pixelColumn, ComparisonGrid& grid);
    void openCursorFile(int side);

    ComparisonGrid& m_grid;
    WorkTable& m_table;
    MessageBoxes& m_boxes;
    QMenu* m_contextMenu = nullptr;
    QString m_fontText;
    QString m_screenText;
    QList<FontDescription> m_fontList;
};

} // namespace twinfold
