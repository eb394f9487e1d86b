#pragma once

#include "ui/base/Metrics.h"

#include <QFont>
#include <QList>

#include <array>

namespace twinfold {

// aFontTbr: the six table fonts "Font_Tbr1" to "Font_Tbr6", made by the table window from the base
// font size S.
struct TableFonts
{
    QFont cells;         // Font_Tbr1: "Times New Roman" S - 2
    QFont headers;       // Font_Tbr2: "Comic Sans MS" S bold
    QFont footers;       // Font_Tbr3: "Comic Sans MS" S bold
    QFont superHeader;   // Font_Tbr4: "Arial" S - 3 italic
    QFont fifth;         // Font_Tbr5: "Arial" S italic, offered to an area the grid does not have
    QFont sizeAndStatusFooters; // Font_Tbr6: "Tahona" S - 5

    static TableFonts make(int baseFontSize);
};

// The first grid column's cell, header and footer fonts (the table fonts), then the grid's own font,
// which has no name and is described by the defaults.
QList<FontDescription> LOADTBRWFONTS(const TableFonts& fonts);

} // namespace twinfold
