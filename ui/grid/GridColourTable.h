#pragma once

#include "ui/grid/GridPainting.h"

#include <QColor>
#include <QList>
#include <QVariant>

namespace twinfold {

class ComparisonGrid;

// What the areas of the grid are drawn in. A pair is a vertical gradient, its first colour at the top.
struct GridColours
{
    QColor cellText = gridColours::cellText;
    QColor cellBackground = gridColours::cellBackground;
    QColor headerText = gridColours::headerText;
    ColourPair headerBackground{gridColours::cellBackground, gridColours::headerBottom};
    QColor cursorText = gridColours::cellText; // the cursor row while the grid has the focus
    ColourPair currentCell = gridColours::currentCell;
    ColourPair cursorRow = gridColours::cursorRow; // its other cells
    QColor footerText = gridColours::headerText;
    ColourPair footerBackground{gridColours::cellBackground, gridColours::headerBottom};
    QColor unfocusedCursorText = gridColours::unfocusedCursorText;
    ColourPair unfocusedCursorRow = gridColours::unfocusedCursorRow;
    QColor line = gridColours::gridLine;
};

// The entries of the colour list, numbered from 1. A colour is one number, red + green * 256 +
// blue * 65536; a gradient is a list of its two numbers, top first. The numbers the grid has no area
// for (12 to 26) hold nothing; the cursor row's own gradient stands in 27 and 28, one colour each.
namespace colourEntry {
constexpr int kCellText = 1;
constexpr int kCellBackground = 2;
constexpr int kHeaderText = 3;
constexpr int kHeaderBackground = 4;
constexpr int kCursorText = 5;
constexpr int kCurrentCell = 6;
constexpr int kFooterText = 7;
constexpr int kFooterBackground = 8;
constexpr int kUnfocusedCursorText = 9;
constexpr int kUnfocusedCursorRow = 10;
constexpr int kLine = 11;
constexpr int kCursorRowTop = 27;
constexpr int kCursorRowBottom = 28;
constexpr int kCount = 28;
} // namespace colourEntry

// The list for a colour table; entry k at index k - 1.
QList<QVariant> colourList(const GridColours& colours);

// Sets the grid's colours (cells black on (165, 227, 240), headers and footers yellow on the window
// colour to (48, 29, 26), the cursor row as the grid has the focus or not, grey lines) and returns
// them as the colour list.
QList<QVariant> LISTCOLORTABLE(ComparisonGrid& grid);

} // namespace twinfold
