#pragma once

#include <cstdint>
#include <string>

namespace twinfold {

// Numbers in the byte order the dBase table, its view index and the ZIP archive store them: least
// significant byte first, in a field of bytes bytes (higher bits of value are dropped).

inline void putLittleEndian(char* out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void putLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::uint64_t readLittleEndian(const unsigned char* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}

inline std::uint64_t readLittleEndian(const char* in, int bytes)
{
    return readLittleEndian(reinterpret_cast<const unsigned char*>(in), bytes);
}

inline void putLe16(char* out, std::uint16_t value) { putLittleEndian(out, value, 2); }
inline void putLe32(char* out, std::uint32_t value) { putLittleEndian(out, value, 4); }
inline std::uint16_t le16(const char* in) { return static_cast<std::uint16_t>(readLittleEndian(in, 2)); }
inline std::uint32_t le32(const char* in) { return static_cast<std::uint32_t>(readLittleEndian(in, 4)); }

} // namespace twinfold
