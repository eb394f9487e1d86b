#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace twinfold {

// The positions 0 to keys.size() - 1 ordered by their keys' bytes as unsigned numbers, a key that
// begins another first, equal keys in position order: what std::stable_sort gives over the keys,
// without comparing whole keys in most steps. A radix sort on seven key bytes at a time; groups
// that share those bytes go on with the next seven, small groups by insertion.
std::vector<std::uint32_t> stableSortByKey(const std::vector<std::string_view>& keys);

} // namespace twinfold
