#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace twinfold {

// A project's entry list in list order. A line that matches k of the enabled extensions is k
// entries, side by side: its text is held once for all of them, so 99,999 entries of a few long
// lines take the memory of those lines, not of 99,999 copies. The texts lie back to back in one
// block: 99,999 short entries take some 27 bytes each of the heap, where strings of their own took 78.
class ProjectEntries
{
public:
    ProjectEntries() = default;
    // Each text an entry of its own (a caller's list, a test's).
    ProjectEntries(const std::vector<std::string>& texts);
    ProjectEntries(std::initializer_list<std::string> texts);

    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    // Valid while the list lives and nothing is appended.
    std::string_view operator[](std::size_t i) const { return text(m_order[i]); }
    // Whether entries i and j are one line's text (its copies for several extensions).
    bool sameText(std::size_t i, std::size_t j) const { return m_order[i] == m_order[j]; }

    // Room for texts of this many bytes in all, so that a reader who knows their bound appends
    // without moving the block.
    void reserveTextBytes(std::size_t bytes) { m_block.reserve(bytes); }
    // Room for this many entries of as many texts.
    void reserveEntries(std::size_t count)
    {
        m_starts.reserve(count + 1);
        m_order.reserve(count);
    }
    // Gives back the room reserved and not used.
    void releaseUnusedRoom();
    // A new entry with its own text, and one more entry of the last entry's text.
    void append(std::string_view text);
    void appendLastAgain();
    // The first count entries of another list after these, in its order (a slice read apart).
    void appendFirstOf(const ProjectEntries& tail, std::size_t count);
    // Ascending by Windows-1251 bytes as unsigned numbers; equal texts keep their order. Each
    // distinct text gets its sort key once; an ASCII text is its own key.
    void sort();

    std::vector<std::string> texts() const;
    friend bool operator==(const ProjectEntries& entries, const std::vector<std::string>& texts);

private:
    std::string_view text(std::uint32_t t) const
    {
        return std::string_view(m_block).substr(m_starts[t], m_starts[t + 1] - m_starts[t]);
    }

    // At most 99,999 texts of at most 4,096 bytes each: offsets of 32 bits reach past the block.
    std::string m_block;
    std::vector<std::uint32_t> m_starts{0}; // text t is m_block[m_starts[t], m_starts[t + 1])
    std::vector<std::uint32_t> m_order;     // the text of each entry
};

} // namespace twinfold
