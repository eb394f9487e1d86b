#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers shared by the engine. Lengths and padding count characters, not bytes.
namespace twinfold {

inline constexpr const char* kCrLf = "\r\n";

std::string trimmed(std::string_view text);      // blanks removed at both ends
std::string trimmedRight(std::string_view text); // blanks removed at the right
std::string padRight(std::string_view text, std::size_t width); // blank-padded or cut to width
std::string padLeft(std::string_view text, std::size_t width);  // right-justified, cut to width
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
// Texts written with ";" as their line separator: every ";" becomes CR LF.
std::string semicolonsToLineBreaks(std::string_view text);
std::string joinLines(const std::vector<std::string>& lines); // joined with CR LF
bool contains(std::string_view text, std::string_view part);    // case-sensitive
std::string repeated(std::string_view piece, std::size_t times);
// The first bytes of a UTF-8 text, at most limit, never cutting a character in two.
std::string_view leadingBytes(std::string_view text, std::size_t limit);

} // namespace twinfold
