#pragma once

#include "core/WorkRow.h"

#include <string>

namespace twinfold {

// The path a command works on for one side of a row. After a comparison it is the file the
// comparison found, its folder and name taken whole (a missing side: the folder found, with the
// trimmed FILE text after it); a row read back from a table file has only its fields, trimmed and
// joined.
std::string sidePath(const RowSide& side);
// The same for side 1, else side 2, of the row.
std::string sidePath(const WorkRow& row, int side);

} // namespace twinfold
