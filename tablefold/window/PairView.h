#pragma once

#include "tablefold/engine/Comparison.h"

#include <cstdint>
#include <optional>
#include <vector>

// The pairs the record grid shows under its filter, by index: row i of the grid is pair pairRow(i)
// of the comparison. Every pair, or the differing ones, are the comparison's own lists; a filter by
// one state keeps the positions of its pairs, never more than the differing pairs.
namespace twinfold::tablefold {

enum class PairFilter
{
    All,
    Differences,
    Changed,
    Only1,
    Only2,
    Deleted, // marked deleted on one side
};

class PairView
{
public:
    PairView() = default;
    PairView(const Comparison& comparison, PairFilter filter);

    PairFilter filter() const { return m_filter; }
    std::uint64_t size() const { return m_size; }
    std::uint64_t pairRow(std::uint64_t viewRow) const;
    // The view row of the first differing pair after (before) viewRow; nothing when there is none.
    // From no row at all (an empty cursor) the search starts before the first (after the last) row.
    std::optional<std::uint64_t> nextDifference(std::optional<std::uint64_t> viewRow) const;
    std::optional<std::uint64_t> previousDifference(std::optional<std::uint64_t> viewRow) const;
    // The view row that shows the pair, or the nearest one after it; size() when none follows.
    std::uint64_t viewRowOf(std::uint64_t pairRow) const;

private:
    const Comparison* m_comparison = nullptr;
    PairFilter m_filter = PairFilter::Differences;
    std::uint64_t m_size = 0;
    std::vector<std::uint64_t> m_rows; // the pair rows of a filter by state
};

// Whether a pair of that state passes the filter.
bool passes(PairState state, PairFilter filter);

} // namespace twinfold::tablefold
