#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// FNV-1a, for names that separate processes and separate runs must make alike (the instance lock, the
// host tag of the temporaries): unlike std::hash it is the same in every build. Only for the
// platform's own files.
namespace twinfold::platform {

// One FNV-1a of the word size given, with that size's offset basis and prime.
template <typename Word, Word kOffsetBasis, Word kPrime> Word fnv1a(std::string_view text)
{
    Word hash = kOffsetBasis;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= kPrime;
    }
    return hash;
}

inline std::uint32_t fnv1a32(std::string_view text)
{
    return fnv1a<std::uint32_t, 2166136261u, 16777619u>(text);
}

inline std::uint64_t fnv1a64(std::string_view text)
{
    return fnv1a<std::uint64_t, 14695981039346656037ull, 1099511628211ull>(text);
}

// The value as exactly `digits` lower-case hex digits (at most 16), zeros in front.
inline std::string hexDigits(std::uint64_t value, int digits)
{
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

} // namespace twinfold::platform
