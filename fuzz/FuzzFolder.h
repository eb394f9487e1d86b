#pragma once

#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace twinfold::fuzz {

// The readers under test take file names, not bytes: each input is written into one folder that
// lives as long as the fuzzing process and is removed when it ends.
inline const test::TempFolder& folder()
{
    static const test::TempFolder f;
    return f;
}

inline std::string bytes(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace twinfold::fuzz
