#pragma once

#include "tablefold/engine/Comparison.h"
#include "ui/grid/GridPainting.h"

#include <QColor>

// The colours of the record grid: Twinfold's grid for the pairs that are the same and for the cursor,
// a colour of its own for each kind of difference. Table 1 is Twinfold's yellow folder, table 2 its
// blue one.
namespace twinfold::tablefold::recordColours {

inline const QColor same = gridColours::cellBackground;
inline const QColor changedRow{255, 250, 215};
inline const QColor changedCell{255, 150, 110};
inline const QColor only1{255, 204, 80};
inline const QColor only2{150, 200, 255};
inline const QColor deleted{205, 205, 205};
inline const QColor deletedText{110, 110, 110};
inline const QColor absent{235, 235, 235};
inline const QColor unreadableText{190, 0, 0};
inline const QColor halfLine{120, 170, 185};

inline QColor rowColour(PairState state)
{
    switch (state) {
    case PairState::Same: return same;
    case PairState::Changed: return changedRow;
    case PairState::Only1: return only1;
    case PairState::Only2: return only2;
    case PairState::Deleted1:
    case PairState::Deleted2:
    case PairState::Hidden: return deleted;
    }
    return same;
}

} // namespace twinfold::tablefold::recordColours
