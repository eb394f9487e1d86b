#pragma once

#include <string>
#include <vector>

// Which lines of two texts are changed: the lines outside a longest common subsequence of lines, so
// that a line put in or taken out marks that line alone and not every line after it.
namespace twinfold::tablefold {

struct ChangedLines
{
    std::vector<bool> one; // per line of text one: not matched in text two
    std::vector<bool> two;
};

// The texts split at line feeds (a CR before one belongs to it). Past kLongestMatch lines on both
// sides together, the lines are compared by position instead, so that a memo of megabytes cannot
// hold the window up.
ChangedLines changedLines(const std::vector<std::string>& one, const std::vector<std::string>& two);
std::vector<std::string> splitLines(const std::string& text);

inline constexpr std::size_t kLongestMatch = 4000;

} // namespace twinfold::tablefold
