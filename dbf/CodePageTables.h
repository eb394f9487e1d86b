#pragma once

#include <array>

namespace twinfold::xbase {

// The characters of bytes 0x80 to 0xFF of a single-byte code page; the lower half is ASCII.
using UpperHalf = std::array<char32_t, 128>;

// The table of a code page this library carries itself (all but Windows-1251 and CP866, which the
// platform has), or nullptr.
const UpperHalf* builtInUpperHalf(int codePage);

} // namespace twinfold::xbase
