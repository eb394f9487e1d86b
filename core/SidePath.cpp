#include "core/SidePath.h"

#include "core/Text.h"

namespace twinfold {

std::string sidePath(const RowSide& side)
{
    if (side.exact)
        return side.path + side.file;
    return trimmed(side.path) + trimmed(side.file);
}

std::string sidePath(const WorkRow& row, int side)
{
    return sidePath(row.side(side == 1 ? 1 : 2));
}

} // namespace twinfold
