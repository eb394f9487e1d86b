#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRect;

namespace twinfold {

// The grid's colours. A pair is a vertical gradient, the first colour at the top.
struct ColourPair
{
    QColor top, bottom;
};

namespace gridColours {
inline const QColor cellBackground{165, 227, 240};
inline const QColor cellText{0, 0, 0};
inline const QColor headerText{255, 255, 0};
inline const QColor headerBottom{48, 29, 26};
inline const QColor gridLine{128, 128, 128};
inline const QColor unfocusedCursorText{128, 128, 128};
inline const ColourPair superHeader{{165, 227, 240}, {255, 255, 0}};
inline const ColourPair currentCell{{255, 255, 74}, {255, 0, 0}};
inline const ColourPair cursorRow{{255, 192, 160}, {255, 226, 0}};
inline const ColourPair unfocusedCursorRow{{255, 255, 74}, {240, 240, 0}};
} // namespace gridColours

// Fills the rectangle one pixel row at a time, each component stepping linearly from the top colour
// to the bottom colour. The strips are cached by height and colours, so a repaint of many cells
// costs one scaled blit each.
void fillVerticalGradient(QPainter& painter, const QRect& rect, const ColourPair& colours);

// A text with a line break ("\r\n" or "\n") is drawn from the top edge of its rectangle, a one-line
// text centred vertically. Trailing blanks count, as the fields keep them.
void drawAreaText(QPainter& painter, const QRect& rect, const QString& text, Qt::Alignment horizontal);

// The line on the right and the bottom edge of a cell, grey unless told otherwise.
void drawCellLines(QPainter& painter, const QRect& rect, const QColor& line = gridColours::gridLine);

} // namespace twinfold
