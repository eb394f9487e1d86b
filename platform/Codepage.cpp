#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace twinfold::platform {

namespace {

// Upper half of Windows-1251. 0x98 is unassigned; it maps to U+0098 as Windows itself does, so that
// no byte is lost on the way through Unicode and back.
constexpr std::array<char32_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Upper half of CP866, the OEM page of Russian systems.
constexpr std::array<char32_t, 128> kCp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// The highest code point Windows-1251 holds (U+2122, the trade mark sign).
constexpr char32_t kHighestCp1251CodePoint = *std::max_element(kCp1251High.begin(), kCp1251High.end());

// Windows-1251 byte of each code point up to the highest the page holds, 0 where it has none: a
// flat table, since a fill of 99 999 rows converts over a million texts and a sort compares
// millions of characters.
const std::array<unsigned char, kHighestCp1251CodePoint + 1>& unicodeToCp1251()
{
    static const auto table = [] {
        std::array<unsigned char, kHighestCp1251CodePoint + 1> t{};
        for (unsigned i = 0; i < 128; ++i)
            t[kCp1251High[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

// 0 marks a Windows-1251 byte without a CP866 form.
const std::array<unsigned char, 128>& cp1251HighToCp866()
{
    static const auto table = [] {
        std::array<unsigned char, 128> t{};
        for (unsigned i = 0; i < 128; ++i) {
            auto it = std::find(kCp866High.begin(), kCp866High.end(), kCp1251High[i]);
            if (it != kCp866High.end())
                t[i] = static_cast<unsigned char>(0x80 + (it - kCp866High.begin()));
        }
        return t;
    }();
    return table;
}

} // namespace

const std::array<char32_t, 128>& cp1251UpperHalf()
{
    return kCp1251High;
}

const std::array<char32_t, 128>& cp866UpperHalf()
{
    return kCp866High;
}

std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    if (pos + length > s.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return cp;
}

std::optional<unsigned char> cp1251ByteOf(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (cp > kHighestCp1251CodePoint || unicodeToCp1251()[cp] == 0)
        return std::nullopt;
    return unicodeToCp1251()[cp];
}

namespace {

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Casing walks the text character by character; bytes that are not valid UTF-8 pass unchanged.
template <typename Map> std::string mapLetters(std::string_view utf8, Map map)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII straight through: names are mostly ASCII, and the look-up lowers every name it sees.
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out += static_cast<char>(map(static_cast<unsigned char>(utf8[pos++])));
            continue;
        }
        const std::size_t start = pos;
        auto cp = nextCodePoint(utf8, pos);
        if (!cp)
            out.append(utf8.substr(start, pos - start));
        else
            appendUtf8(out, map(*cp));
    }
    return out;
}

// Sort key of one character: its Windows-1251 byte, or 256 + code point for a character that page
// lacks. An invalid UTF-8 byte is taken as the Windows-1251 byte it is.
std::uint32_t sortKey(std::string_view s, std::size_t& pos)
{
    const std::size_t start = pos;
    auto cp = nextCodePoint(s, pos);
    if (!cp)
        return static_cast<unsigned char>(s[start]);
    if (auto byte = cp1251ByteOf(*cp))
        return *byte;
    return 256u + *cp;
}

} // namespace

std::string utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        auto cp = nextCodePoint(utf8, pos);
        if (!cp) {
            out += utf8[start];
            continue;
        }
        auto byte = cp1251ByteOf(*cp);
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

bool fitsCp1251(std::string_view utf8)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto cp = nextCodePoint(utf8, pos);
        // Invalid UTF-8 would come back from Windows-1251 as other characters, so it does not fit.
        if (!cp || !cp1251ByteOf(*cp))
            return false;
    }
    return true;
}

namespace {

void appendSingleByteAsUtf8(std::string& out, std::string_view bytes,
                            const std::array<char32_t, 128>& upperHalf)
{
    out.reserve(out.size() + bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b < 0x80 ? char32_t(b) : upperHalf[b - 0x80]);
    }
}

} // namespace

std::string singleByteToUtf8(std::string_view bytes, const std::array<char32_t, 128>& upperHalf)
{
    std::string out;
    appendSingleByteAsUtf8(out, bytes, upperHalf);
    return out;
}

std::string cp1251ToUtf8(std::string_view cp1251)
{
    return singleByteToUtf8(cp1251, kCp1251High);
}

void appendCp1251AsUtf8(std::string& out, std::string_view cp1251)
{
    // The UTF-8 bytes of each Windows-1251 byte, worked out once: a project of long Russian lines
    // turns tens of megabytes.
    struct Encoded
    {
        std::array<char, 3> bytes;
        std::size_t length;
    };
    static const auto table = [] {
        std::array<Encoded, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            std::string one;
            appendUtf8(one, b < 0x80 ? char32_t(b) : kCp1251High[b - 0x80]);
            std::copy(one.begin(), one.end(), t[b].bytes.begin());
            t[b].length = one.size();
        }
        return t;
    }();
    const std::size_t start = out.size();
    out.resize(start + 3 * cp1251.size());
    char* to = out.data() + start;
    for (const char c : cp1251) {
        const Encoded& encoded = table[static_cast<unsigned char>(c)];
        std::memcpy(to, encoded.bytes.data(), 3); // the room is there; only length bytes count
        to += encoded.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

bool cp1251ToCp866(std::string_view cp1251, std::string& cp866)
{
    cp866.clear();
    cp866.reserve(cp1251.size());
    const auto& table = cp1251HighToCp866();
    bool complete = true;
    for (char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            cp866 += c;
        } else if (table[b - 0x80] != 0) {
            cp866 += static_cast<char>(table[b - 0x80]);
        } else {
            cp866 += '?';
            complete = false;
        }
    }
    return complete;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size())
        if (!nextCodePoint(bytes, pos))
            return false;
    return true;
}

bool isAscii(std::string_view bytes)
{
    // Eight bytes at a time: a project file of 99,999 lines is scanned whole before its first line
    // is read, and a byte at a time would cost as much as reading the lines.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t pos = 0;
    for (; pos + 8 <= bytes.size(); pos += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; pos < bytes.size(); ++pos)
        if (static_cast<unsigned char>(bytes[pos]) >= 0x80)
            return false;
    return true;
}

FileTextEncoding takeFileTextEncoding(std::string_view& bytes)
{
    FileTextEncoding encoding;
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        encoding.bom = true;
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    encoding.utf8 = (encoding.bom || !isAscii(bytes)) && isValidUtf8(bytes);
    return encoding;
}

std::string lowerText(std::string_view utf8)
{
    return mapLetters(utf8, [](char32_t cp) -> char32_t {
        if (cp >= 'A' && cp <= 'Z')
            return cp + 32;
        if (cp >= 0x0410 && cp <= 0x042F)
            return cp + 0x20;
        return cp;
    });
}

std::string upperText(std::string_view utf8)
{
    return mapLetters(utf8, [](char32_t cp) -> char32_t {
        if (cp >= 'a' && cp <= 'z')
            return cp - 32;
        if (cp >= 0x0430 && cp <= 0x044F)
            return cp - 0x20;
        return cp;
    });
}

int compareText(std::string_view a, std::string_view b)
{
    std::size_t pa = 0, pb = 0;
    while (pa < a.size() && pb < b.size()) {
        // ASCII is its own Windows-1251 byte: the common case of project entries, and a sort of
        // 99,999 of them compares millions of characters.
        const auto ca = static_cast<unsigned char>(a[pa]);
        const auto cb = static_cast<unsigned char>(b[pb]);
        if (ca < 0x80 && cb < 0x80) {
            if (ca != cb)
                return ca < cb ? -1 : 1;
            ++pa;
            ++pb;
            continue;
        }
        const auto ka = sortKey(a, pa);
        const auto kb = sortKey(b, pb);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (pa < a.size())
        return 1;
    if (pb < b.size())
        return -1;
    return 0;
}

std::string textSortKey(std::string_view utf8)
{
    std::string key;
    key.reserve(utf8.size());
    appendTextSortKey(key, utf8);
    return key;
}

void appendTextSortKey(std::string& key, std::string_view utf8)
{
    // Each character's order number: below 255 as one byte, from 255 on (the page's last letter,
    // then the characters it lacks) as 0xFF and three bytes, most significant first. No code is the
    // start of another, so the keys compare as the numbers do, a shorter text first. The longest
    // code, four bytes, stands for a character of two bytes or more in UTF-8.
    const auto& pageByte = unicodeToCp1251();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            key += static_cast<char>(byte);
            ++pos;
            continue;
        }
        // Two or three bytes of UTF-8 for a character of the page (Russian letters, "№", "€"): its
        // byte straight from the table. Anything else, and an invalid sequence, takes the general
        // way.
        if ((byte & 0xE0) == 0xC0 && pos + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[pos + 1]);
            const char32_t cp = (char32_t(byte & 0x1F) << 6) | (next & 0x3F);
            if ((next & 0xC0) == 0x80 && cp >= 0x80 && pageByte[cp] != 0 && pageByte[cp] < 0xFF) {
                key += static_cast<char>(pageByte[cp]);
                pos += 2;
                continue;
            }
        } else if ((byte & 0xF0) == 0xE0 && pos + 2 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[pos + 1]);
            const auto third = static_cast<unsigned char>(utf8[pos + 2]);
            const char32_t cp =
                (char32_t(byte & 0x0F) << 12) | (char32_t(second & 0x3F) << 6) | (third & 0x3F);
            // No surrogate and no overlong form is a character of the page.
            if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80 && cp >= 0x800 && cp < pageByte.size() &&
                pageByte[cp] != 0 && pageByte[cp] < 0xFF) {
                key += static_cast<char>(pageByte[cp]);
                pos += 3;
                continue;
            }
        }
        const std::uint32_t order = sortKey(utf8, pos);
        if (order < 0xFF) {
            key += static_cast<char>(order);
            continue;
        }
        const std::uint32_t rest = order - 0xFF;
        key += '\xFF';
        key += static_cast<char>(rest >> 16);
        key += static_cast<char>((rest >> 8) & 0xFF);
        key += static_cast<char>(rest & 0xFF);
    }
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return lowerText(a) == lowerText(b);
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        nextCodePoint(utf8, pos);
        ++count;
    }
    return count;
}

std::string leftCharacters(std::string_view utf8, std::size_t n)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < utf8.size(); ++i)
        nextCodePoint(utf8, pos);
    return std::string(utf8.substr(0, pos));
}

} // namespace twinfold::platform
