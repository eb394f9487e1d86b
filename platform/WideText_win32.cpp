/*
 * Converts text both ways between UTF-8 and UTF-16 and prepares paths for the wide file calls.
 * utf8ToWide walks the bytes with decodeSequence and writes each code point through appendUtf16; a
 * byte that fails is turned to UTF-8 by cp1251ToUtf8 and goes through the same decoder. widePath
 * converts first, so its length test counts UTF-16 units, not bytes. No state is kept between
 * calls.
 */
#include "platform/WideText_win32.h"

#include "platform/Codepage.h"

#include <windows.h>

#include <algorithm>

namespace twinfold::platform {

namespace {

void appendUtf16(std::wstring& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
        return;
    }
    // Beyond 0xFFFF a pair is needed: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
    // 0xD83D and lower ten bits 0x200 give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
}

// One UTF-8 sequence at pos, surrogates included (they stand for the lone surrogates of Windows
// names); nothing for a byte that starts no well-formed sequence.
bool decodeSequence(std::string_view text, std::size_t& pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
        least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
        least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    // pos moves only on success, so after a failure the caller still stands on the bad byte and
    // can treat it alone.
    if (pos + length > text.size())
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return false;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // A value below least was written with more bytes than it needs (C0 80 would give 0), so it is
    // refused.
    if (value < least || value > 0x10FFFF)
        return false;
    cp = value;
    pos += length;
    return true;
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Trailing blanks and dots off the last name, as the system drops them from a path it is given (the
// names of the folders on the way keep theirs); a name of nothing but blanks and dots stays, since it
// would become nothing.
std::wstring withLastNameTrimmed(std::wstring path, std::size_t prefix)
{
    const std::size_t start = std::max(prefix, path.rfind(L'\\') + 1);
    const std::size_t last = path.find_last_not_of(L" .");
    if (last != std::wstring::npos && last >= start)
        path.erase(last + 1);
    return path;
}

} // namespace

std::wstring utf8ToWide(std::string_view utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        if (decodeSequence(utf8, pos, cp)) {
            appendUtf16(out, cp);
            continue;
        }
        // Only this one byte is replaced; decoding starts afresh at the next, which may begin a
        // good sequence.
        const std::string asCp1251 = cp1251ToUtf8(utf8.substr(pos, 1));
        std::size_t inner = 0;
        if (!asCp1251.empty() && decodeSequence(asCp1251, inner, cp))
            appendUtf16(out, cp);
        else
            out.push_back(L'\uFFFD');
        ++pos;
    }
    return out;
}

std::string wideToUtf8(std::wstring_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = static_cast<char16_t>(wide[i]);
        // A high surrogate joins only with a low one right after it; otherwise it stays as it is
        // and takes the three-byte branch below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size()) {
            const char32_t low = static_cast<char16_t>(wide[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::wstring widePath(const std::string& path)
{
    std::wstring wide = utf8ToWide(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    constexpr std::size_t kPlainLimit = MAX_PATH - 12;
    // The limit is 260 - 12 = 248, so 247 units still pass unchanged, even when relative. Slashes
    // were turned before, so a prefix written with "/" is recognised too.
    if (wide.size() < kPlainLimit || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // needed counts the closing null and a successful length does not, so length must be smaller.
    // If the full path grew between the two calls, the plain form is returned.
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
        // A network path \\server\share\...: its own prefix.
        return withLastNameTrimmed(L"\\\\?\\UNC\\" + full.substr(2), 8);
    }
    return withLastNameTrimmed(L"\\\\?\\" + full, 4);
}

} // namespace twinfold::platform
