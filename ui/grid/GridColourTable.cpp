#include "ui/grid/GridColourTable.h"

#include "ui/base/RgbColour.h"
#include "ui/grid/ComparisonGrid.h"

namespace twinfold {

namespace {

int colourNumber(const QColor& colour)
{
    return MYRGB({colour.red(), colour.green(), colour.blue()});
}

QVariant pairEntry(const ColourPair& pair)
{
    return QVariant(QVariantList{colourNumber(pair.top), colourNumber(pair.bottom)});
}

} // namespace

QList<QVariant> colourList(const GridColours& colours)
{
    using namespace colourEntry;
    QList<QVariant> list(kCount);
    auto put = [&list](int entry, const QVariant& value) { list[entry - 1] = value; };
    put(kCellText, colourNumber(colours.cellText));
    put(kCellBackground, colourNumber(colours.cellBackground));
    put(kHeaderText, colourNumber(colours.headerText));
    put(kHeaderBackground, pairEntry(colours.headerBackground));
    put(kCursorText, colourNumber(colours.cursorText));
    put(kCurrentCell, pairEntry(colours.currentCell));
    put(kFooterText, colourNumber(colours.footerText));
    put(kFooterBackground, pairEntry(colours.footerBackground));
    put(kUnfocusedCursorText, colourNumber(colours.unfocusedCursorText));
    put(kUnfocusedCursorRow, pairEntry(colours.unfocusedCursorRow));
    put(kLine, colourNumber(colours.line));
    put(kCursorRowTop, colourNumber(colours.cursorRow.top));
    put(kCursorRowBottom, colourNumber(colours.cursorRow.bottom));
    return list;
}

QList<QVariant> LISTCOLORTABLE(ComparisonGrid& grid)
{
    GridColours colours;
    // The headers and the footers run from the window's own colour down to dark brown.
    colours.headerBackground = {grid.setup().windowColour, gridColours::headerBottom};
    colours.footerBackground = colours.headerBackground;
    grid.setColours(colours);
    return colourList(colours);
}

} // namespace twinfold
