#include "core/Text.h"

#include "platform/Codepage.h"

namespace twinfold {

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    // For "  a b " first is 2 and last is 4, so three characters are taken and the inner blank
    // stays.
    return std::string(text.substr(first, last - first + 1));
}

std::string trimmedRight(std::string_view text)
{
    const auto last = text.find_last_not_of(' ');
    if (last == std::string_view::npos)
        return {};
    return std::string(text.substr(0, last + 1));
}

std::string padRight(std::string_view text, std::size_t width)
{
    // Widths are in characters because a Cyrillic letter takes two bytes in UTF-8; counting bytes
    // would pad such a text too little.
    const std::size_t count = platform::characterCount(text);
    if (count >= width)
        return platform::leftCharacters(text, width);
    return std::string(text) + std::string(width - count, ' ');
}

std::string padLeft(std::string_view text, std::size_t width)
{
    const std::size_t count = platform::characterCount(text);
    // A text that is too long keeps its start here too, not its right end.
    if (count >= width)
        return platform::leftCharacters(text, width);
    return std::string(width - count, ' ') + std::string(text);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (from.empty())
        return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        pos += to.size();
    }
    return text;
}

std::string semicolonsToLineBreaks(std::string_view text)
{
    return replaceAll(std::string(text), ";", kCrLf);
}

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += kCrLf;
        out += lines[i];
    }
    return out;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string_view leadingBytes(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace twinfold
