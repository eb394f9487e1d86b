#pragma once

#include "core/WorkRow.h"

#include <cstdint>
#include <string>

namespace twinfold::test {

// One side of a row with its fields in table order.
inline RowSide sideOf(const char* dir, std::string path, std::string file, std::uint64_t size, TableDate date,
                      const char* time, const char* status)
{
    RowSide side;
    side.setDir(dir);
    side.setPath(std::move(path));
    side.file = std::move(file);
    side.size = size;
    side.date = date;
    side.setTime(time);
    side.setStatus(status);
    return side;
}

} // namespace twinfold::test
