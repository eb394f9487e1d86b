#include "ui/base/TableFonts.h"

namespace twinfold {

// The faces are the Windows names. On Debian fontconfig answers them with metric-compatible fonts
// (Liberation Serif and Sans for Times New Roman and Arial, Comic Neue for Comic Sans MS); "Tahona",
// the program's own spelling, falls to the default sans face, as it does on Windows.
TableFonts TableFonts::make(int s)
{
    TableFonts fonts;
    fonts.cells = makeFont(QStringLiteral("Times New Roman"), s - 2);
    fonts.headers = makeFont(QStringLiteral("Comic Sans MS"), s, true);
    fonts.footers = makeFont(QStringLiteral("Comic Sans MS"), s, true);
    fonts.superHeader = makeFont(QStringLiteral("Arial"), s - 3, false, true);
    fonts.fifth = makeFont(QStringLiteral("Arial"), s, false, true);
    fonts.sizeAndStatusFooters = makeFont(QStringLiteral("Tahona"), s - 5);
    return fonts;
}

QList<FontDescription> LOADTBRWFONTS(const TableFonts& fonts)
{
    return {describeFont(fonts.cells), describeFont(fonts.headers), describeFont(fonts.footers),
            defaultFontDescription()};
}

} // namespace twinfold
