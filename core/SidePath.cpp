#include "core/SidePath.h"

#include "core/Text.h"

namespace twinfold {

std::string sidePath(const RowSide& side)
{
    // A side without a file has no name of its own: its FILE is blank or the marker of an entry
    // found on neither side.
    if (side.exact)
        return side.found ? side.path() + side.file : side.path() + trimmed(side.file);
    return trimmed(side.path()) + trimmed(side.file);
}

std::string sidePath(const WorkRow& row, int side)
{
    return sidePath(row.side(side == 1 ? 1 : 2));
}

} // namespace twinfold
