#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// FNV-1a, for names that separate processes and separate runs must make alike (the instance lock, the
// host tag of the temporaries): unlike std::hash it is the same in every build. Only for the
// platform's own files.
namespace twinfold::platform {

inline std::uint32_t fnv1a32(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

inline std::uint64_t fnv1a64(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The value as exactly `digits` lower-case hex digits (at most 16), zeros in front.
inline std::string hexDigits(std::uint64_t value, int digits)
{
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

} // namespace twinfold::platform
