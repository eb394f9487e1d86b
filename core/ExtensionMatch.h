#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twinfold {

// Which of the enabled extensions a project line names: whether its lowered text contains each
// of them. Lowering changes ASCII letters within ASCII and other characters within bytes above
// 0x7F, in UTF-8 and in Windows-1251 alike, so an ASCII extension is found among the line's own
// bytes with its letters folded: no lowered copy of each line, and the same answer for a
// Windows-1251 line as for its UTF-8 text. Only an extension beyond ASCII needs the lowered text.
class ExtensionMatch
{
public:
    explicit ExtensionMatch(const std::vector<std::string>& extensions);

    // found(e) afterwards tells whether the line holds extension e; utf8 whether the line is UTF-8
    // already (else Windows-1251).
    void match(std::string_view line, bool utf8);
    bool found(std::size_t e) const { return m_found[e] != 0; }

private:
    enum Kind
    {
        kShort,            // ASCII, no capital, first byte no letter, at most 8 bytes: one word
        kFolded,           // the same, longer
        kFoldedFromLetter, // ASCII, no capital, first byte a letter, or empty
        kNever,            // ASCII with a capital, which no lowered text holds
        kInLoweredText,    // beyond ASCII
    };
    struct Extension
    {
        std::string text;
        Kind kind;
        std::uint64_t word = 0; // kShort: its bytes, first byte lowest
        std::uint64_t mask = 0; // and the bytes of the word it fills
    };

    void matchAt(std::string_view line, std::size_t pos, char anchor);

    std::vector<Extension> m_extensions;
    std::vector<char> m_anchors; // the first bytes of the kShort and kFolded extensions
    std::vector<unsigned char> m_found;
    std::string m_lowered; // the lowered UTF-8 line, for kInLoweredText
};

} // namespace twinfold
