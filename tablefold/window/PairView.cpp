#include "tablefold/window/PairView.h"

#include <algorithm>

namespace twinfold::tablefold {

namespace {

// The first difference index whose pair row is at least row: a binary search over the comparison's
// list of differing pairs, which is in pair order.
std::uint64_t firstDifferenceAtOrAfter(const Comparison& comparison, std::uint64_t row)
{
    std::uint64_t low = 0, high = comparison.differenceCount();
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (comparison.differenceRow(middle) < row)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

bool passes(PairState state, PairFilter filter)
{
    switch (filter) {
    case PairFilter::All: return state != PairState::Hidden;
    case PairFilter::Differences: return state != PairState::Same && state != PairState::Hidden;
    case PairFilter::Changed: return state == PairState::Changed;
    case PairFilter::Only1: return state == PairState::Only1;
    case PairFilter::Only2: return state == PairState::Only2;
    case PairFilter::Deleted: return state == PairState::Deleted1 || state == PairState::Deleted2;
    }
    return false;
}

PairView::PairView(const Comparison& comparison, PairFilter filter) : m_comparison(&comparison), m_filter(filter)
{
    switch (filter) {
    case PairFilter::All: m_size = comparison.pairCount(); break;
    case PairFilter::Differences: m_size = comparison.differenceCount(); break;
    default:
        for (std::uint64_t i = 0; i < comparison.differenceCount(); ++i) {
            const std::uint64_t row = comparison.differenceRow(i);
            if (passes(comparison.pair(row).state, filter))
                m_rows.push_back(row);
        }
        m_size = m_rows.size();
        break;
    }
}

std::uint64_t PairView::pairRow(std::uint64_t viewRow) const
{
    switch (m_filter) {
    case PairFilter::All: return viewRow;
    case PairFilter::Differences: return m_comparison->differenceRow(viewRow);
    default: return m_rows[viewRow];
    }
}

std::uint64_t PairView::viewRowOf(std::uint64_t pairRow) const
{
    switch (m_filter) {
    case PairFilter::All: return std::min(pairRow, m_size);
    case PairFilter::Differences: return firstDifferenceAtOrAfter(*m_comparison, pairRow);
    default: return static_cast<std::uint64_t>(std::lower_bound(m_rows.begin(), m_rows.end(), pairRow) - m_rows.begin());
    }
}

std::optional<std::uint64_t> PairView::nextDifference(std::optional<std::uint64_t> viewRow) const
{
    if (m_size == 0)
        return std::nullopt;
    if (m_filter != PairFilter::All) {
        // Every row of these views differs.
        const std::uint64_t next = viewRow ? *viewRow + 1 : 0;
        return next < m_size ? std::optional(next) : std::nullopt;
    }
    const std::uint64_t from = viewRow ? *viewRow + 1 : 0;
    const std::uint64_t index = firstDifferenceAtOrAfter(*m_comparison, from);
    if (index >= m_comparison->differenceCount())
        return std::nullopt;
    return m_comparison->differenceRow(index);
}

std::optional<std::uint64_t> PairView::previousDifference(std::optional<std::uint64_t> viewRow) const
{
    if (m_size == 0)
        return std::nullopt;
    const std::uint64_t before = viewRow ? std::min(*viewRow, m_size) : m_size;
    if (before == 0)
        return std::nullopt;
    if (m_filter != PairFilter::All)
        return before - 1;
    const std::uint64_t index = firstDifferenceAtOrAfter(*m_comparison, before);
    if (index == 0)
        return std::nullopt;
    return m_comparison->differenceRow(index - 1);
}

} // namespace twinfold::tablefold
