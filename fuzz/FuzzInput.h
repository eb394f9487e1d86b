#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace twinfold::fuzz {

// A broken promise is a crash, with the line that names it.
inline void check(bool holds, int line = __builtin_LINE())
{
    if (!holds) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

// A table and its memo file in one input: a 4-byte little-endian length n, n bytes of table file
// (fewer when the input ends first), the rest memo file. Nothing when the input has no length.
struct TableAndMemo
{
    std::string table, memo;
};

inline bool splitTableAndMemo(const std::uint8_t* data, std::size_t size, TableAndMemo& files)
{
    if (size < 4)
        return false;
    const std::size_t tableSize =
        std::min<std::size_t>(size - 4, data[0] | data[1] << 8 | data[2] << 16 | std::size_t(data[3]) << 24);
    const auto* bytes = reinterpret_cast<const char*>(data + 4);
    files.table.assign(bytes, tableSize);
    files.memo.assign(bytes + tableSize, size - 4 - tableSize);
    return true;
}

} // namespace twinfold::fuzz
