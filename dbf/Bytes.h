#pragma once

#include <cstdint>
#include <string_view>

// Numbers as the table formats store them: little-endian in the table (dBase, FoxPro) and in DBT and
// SMT memo files, big-endian in FPT memo files and in dBase 7's sortable numbers.
namespace twinfold::xbase {

inline std::uint64_t littleEndian(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

inline std::uint64_t bigEndian(std::string_view bytes)
{
    std::uint64_t value = 0;
    for (const char byte : bytes)
        value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

inline std::uint8_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

} // namespace twinfold::xbase
