#include "tablefold/window/LineDifferences.h"

#include <algorithm>
#include <cstdint>

namespace twinfold::tablefold {

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t cut = end;
        if (cut > start && text[cut - 1] == '\r')
            --cut;
        lines.push_back(text.substr(start, cut - start));
        if (end == text.size())
            break;
        start = end + 1;
    }
    // A text that ends with its line feed has no empty last line.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

ChangedLines changedLines(const std::vector<std::string>& one, const std::vector<std::string>& two)
{
    ChangedLines changed{std::vector<bool>(one.size(), true), std::vector<bool>(two.size(), true)};
    // Equal lines at both ends need no table.
    std::size_t head = 0;
    while (head < one.size() && head < two.size() && one[head] == two[head]) {
        changed.one[head] = changed.two[head] = false;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < one.size() - head && tail < two.size() - head &&
           one[one.size() - 1 - tail] == two[two.size() - 1 - tail]) {
        changed.one[one.size() - 1 - tail] = changed.two[two.size() - 1 - tail] = false;
        ++tail;
    }
    const std::size_t n = one.size() - head - tail, m = two.size() - head - tail;
    if (n == 0 || m == 0)
        return changed;
    if (n + m > kLongestMatch) {
        for (std::size_t i = 0; i < std::min(n, m); ++i)
            if (one[head + i] == two[head + i])
                changed.one[head + i] = changed.two[head + i] = false;
        return changed;
    }
    // lengths[i][j]: the longest common subsequence of one[head + i ..] and two[head + j ..].
    std::vector<std::uint16_t> lengths((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lengths[at(i, j)] = one[head + i] == two[head + j]
                                    ? static_cast<std::uint16_t>(lengths[at(i + 1, j + 1)] + 1)
                                    : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (one[head + i] == two[head + j]) {
            changed.one[head + i] = changed.two[head + j] = false;
            ++i;
            ++j;
        } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return changed;
}

} // namespace twinfold::tablefold
