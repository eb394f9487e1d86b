#include "core/ExtensionMatch.h"

#include "core/Text.h"
#include "platform/Codepage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace twinfold {

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool isAsciiLetter(char c)
{
    return asciiLower(c) >= 'a' && asciiLower(c) <= 'z';
}

// The line's bytes from pos, eight of them at most (zero past its end), first byte lowest, ASCII
// capitals lowered: bytes above 0x7F stay as they are, and no ASCII extension holds them.
std::uint64_t loweredWordAt(std::string_view line, std::size_t pos)
{
    std::uint64_t word = 0;
    const std::size_t left = line.size() - pos;
    if (left >= 8) {
        std::memcpy(&word, line.data() + pos, 8); // one load, where a copy of any length is a call
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
    } else {
        for (std::size_t i = 0; i < left; ++i)
            word |= std::uint64_t(static_cast<unsigned char>(line[pos + i])) << (8 * i);
    }
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    const std::uint64_t seven = word & (0x7F * kOnes);
    const std::uint64_t fromA = seven + (0x80 - 'A') * kOnes;     // high bit: at least 'A'
    const std::uint64_t pastZ = seven + (0x80 - 'Z' - 1) * kOnes; // high bit: past 'Z'
    const std::uint64_t capitals = fromA & ~pastZ & ~word & (0x80 * kOnes);
    return word | (capitals >> 2); // 0x80 >> 2 is the 0x20 between a capital and its small letter
}

// Whether the line holds the extension, letters folded, starting at a place in [from, to).
bool foldedAt(std::string_view line, std::string_view extension, std::size_t from, std::size_t to)
{
    if (extension.empty()) // found in any text, an empty one too
        return true;
    if (extension.size() > line.size())
        return false;
    const std::size_t last = std::min(to, line.size() - extension.size() + 1);
    for (std::size_t pos = from; pos < last; ++pos) {
        std::size_t i = 0;
        while (i < extension.size() && asciiLower(line[pos + i]) == extension[i])
            ++i;
        if (i == extension.size())
            return true;
    }
    return false;
}

} // namespace

ExtensionMatch::ExtensionMatch(const std::vector<std::string>& extensions) : m_found(extensions.size())
{
    for (const std::string& text : extensions) {
        Extension extension{text, kShort};
        if (!platform::isAscii(text))
            extension.kind = kInLoweredText;
        else if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            extension.kind = kNever;
        else if (text.empty() || isAsciiLetter(text.front()))
            extension.kind = kFoldedFromLetter;
        else if (text.size() > 8)
            extension.kind = kFolded;
        if (extension.kind == kShort) {
            std::memcpy(&extension.word, text.data(), text.size());
            if constexpr (std::endian::native == std::endian::big)
                extension.word = __builtin_bswap64(extension.word);
            extension.mask =
                text.size() == 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * text.size())) - 1;
        }
        if ((extension.kind == kShort || extension.kind == kFolded) &&
            std::find(m_anchors.begin(), m_anchors.end(), text.front()) == m_anchors.end())
            m_anchors.push_back(text.front());
        m_extensions.push_back(std::move(extension));
    }
}

void ExtensionMatch::match(std::string_view line, bool utf8)
{
    std::fill(m_found.begin(), m_found.end(), 0);
    bool lowered = false;
    for (std::size_t e = 0; e < m_extensions.size(); ++e) {
        const Extension& extension = m_extensions[e];
        if (extension.kind == kFoldedFromLetter) {
            m_found[e] = foldedAt(line, extension.text, 0, line.size());
        } else if (extension.kind == kInLoweredText) {
            if (!lowered) {
                m_lowered = platform::lowerText(utf8 ? std::string(line) : platform::cp1251ToUtf8(line));
                lowered = true;
            }
            m_found[e] = contains(m_lowered, extension.text);
        }
    }
    // Extensions start with a dot: memchr finds the few places worth a comparison, once for all
    // the extensions that start with the same byte.
    for (const char anchor : m_anchors) {
        for (std::size_t pos = 0; pos < line.size(); ++pos) {
            const void* at = std::memchr(line.data() + pos, anchor, line.size() - pos);
            if (at == nullptr)
                break;
            pos = static_cast<std::size_t>(static_cast<const char*>(at) - line.data());
            matchAt(line, pos, anchor);
        }
    }
}

void ExtensionMatch::matchAt(std::string_view line, std::size_t pos, char anchor)
{
    const std::uint64_t word = loweredWordAt(line, pos);
    const std::size_t left = line.size() - pos;
    for (std::size_t e = 0; e < m_extensions.size(); ++e) {
        const Extension& extension = m_extensions[e];
        if (m_found[e] || extension.text.empty() || extension.text.front() != anchor)
            continue;
        // The zeros past the line's end match no byte of an extension that does not reach there.
        if (extension.kind == kShort)
            m_found[e] = extension.text.size() <= left && (word & extension.mask) == extension.word;
        else if (extension.kind == kFolded)
            m_found[e] = foldedAt(line, extension.text, pos, pos + 1);
    }
}

} // namespace twinfold
