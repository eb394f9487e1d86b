#pragma once

#include <cstddef>
#include <memory>
#include <shared_mutex>
#include <string>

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

} // namespace twinfold::platform::lookup
