#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace twinfold {

// A project's entry list in list order. A line that matches k of the enabled extensions is k
// entries, side by side: its text is held once for all of them, so 99,999 entries of a few long
// lines take the memory of those lines, not of 99,999 copies.
class ProjectEntries
{
public:
    ProjectEntries() = default;
    // Each text an entry of its own (a caller's list, a test's).
    ProjectEntries(std::vector<std::string> texts);
    ProjectEntries(std::initializer_list<std::string> texts);

    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    const std::string& operator[](std::size_t i) const { return m_texts[m_order[i]]; }
    // Whether entries i and j are one line's text (its copies for several extensions).
    bool sameText(std::size_t i, std::size_t j) const { return m_order[i] == m_order[j]; }

    // A new entry with its own text, and one more entry of the last entry's text.
    void append(std::string_view text);
    void appendLastAgain();
    // Ascending by Windows-1251 bytes as unsigned numbers; equal texts keep their order. Each
    // distinct text gets its sort key once.
    void sort();

    std::vector<std::string> texts() const;
    friend bool operator==(const ProjectEntries& entries, const std::vector<std::string>& texts);

private:
    std::vector<std::string> m_texts;
    std::vector<std::uint32_t> m_order; // the text of each entry
};

} // namespace twinfold
