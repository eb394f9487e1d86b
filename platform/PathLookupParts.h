#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

// What the look-up's shared part and its per-system parts both use; not for other callers.
namespace twinfold::platform::lookup {

// What a cached text costs beside its characters: its string and its node in the map.
inline constexpr std::size_t kEntryOverhead = 64;

// The slot of a key, made when missing. Most calls find it, under the shared lock that threads may
// hold together.
template <typename Map>
typename Map::mapped_type slotOf(std::shared_mutex& mutex, Map& map, const std::string& key)
{
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        if (auto it = map.find(key); it != map.end())
            return it->second;
    }
    std::unique_lock<std::shared_mutex> lock(mutex);
    typename Map::mapped_type& held = map[key];
    if (!held)
        held = std::make_shared<typename Map::mapped_type::element_type>();
    return held;
}

// A folder's lowered names, each with the index of the name it stands for: of the names that differ
// only in letter case the first in byte order, the one Windows would take. std::string compares as
// unsigned bytes.
using LoweredNames = std::vector<std::pair<std::string, std::uint32_t>>;

inline auto findLowered(const LoweredNames& lowered, const std::string& key)
{
    const auto at = std::lower_bound(lowered.begin(), lowered.end(), key,
                                     [](const auto& held, const std::string& wanted) { return held.first < wanted; });
    return at != lowered.end() && at->first == key ? at : lowered.end();
}

// Built at once from the whole listing: sorted, then one entry kept per lowered name.
template <typename Lower>
LoweredNames lowerAll(const std::vector<std::string>& names, Lower lower)
{
    LoweredNames lowered;
    lowered.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        lowered.emplace_back(lower(names[i]), static_cast<std::uint32_t>(i));
    std::sort(lowered.begin(), lowered.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : names[a.second] < names[b.second];
    });
    lowered.erase(std::unique(lowered.begin(), lowered.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  lowered.end());
    lowered.shrink_to_fit();
    return lowered;
}

// One name more, made after the listing; whether its lowered name is new.
inline bool addLowered(LoweredNames& lowered, const std::vector<std::string>& names, std::string key,
                       std::uint32_t index)
{
    auto at = std::lower_bound(lowered.begin(), lowered.end(), key,
                               [](const auto& held, const std::string& wanted) { return held.first < wanted; });
    if (at != lowered.end() && at->first == key) {
        if (names[index] < names[at->second])
            at->second = index;
        return false;
    }
    lowered.emplace(at, std::move(key), index);
    return true;
}

} // namespace twinfold::platform::lookup
