#pragma once

#include <QByteArray>

#include <cstdint>

namespace twinfold::test {

// Fields of binary formats read straight from the bytes, independent of the program's own decoders:
// little-endian 16 and 32 bits, and big-endian 32 bits (PNG).
inline std::uint32_t u16(const QByteArray& b, qsizetype at)
{
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8;
}
inline std::uint32_t u32(const QByteArray& b, qsizetype at)
{
    return u16(b, at) | u16(b, at + 2) << 16;
}
inline std::uint32_t be32(const QByteArray& b, qsizetype at)
{
    return std::uint8_t(b[at]) << 24 | std::uint8_t(b[at + 1]) << 16 | std::uint8_t(b[at + 2]) << 8 |
           std::uint8_t(b[at + 3]);
}

} // namespace twinfold::test
