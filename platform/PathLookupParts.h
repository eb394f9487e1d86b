#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the look-up's shared part and its per-system parts both use, and its listings are held in;
// not for other callers.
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

// A folder's names in one block: their bytes one after another and where each ends. Some 4 bytes a
// name beside its characters, where a std::string each took 32 and more: a Compare's look-ups hold
// the listings of the folders they searched until the last entry is looked up.
class NameBlock
{
public:
    NameBlock() = default;
    explicit NameBlock(const std::vector<std::string>& names)
    {
        std::size_t total = 0;
        for (const std::string& name : names)
            total += name.size();
        m_bytes.reserve(total);
        m_ends.reserve(names.size());
        for (const std::string& name : names)
            push_back(name);
    }

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::string_view operator[](std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }
    void push_back(std::string_view name)
    {
        m_bytes.append(name);
        m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    }
    // The name becomes the one at index; those from there on move one place up.
    void insert(std::size_t index, std::string_view name)
    {
        const std::uint32_t begin = index == 0 ? 0 : m_ends[index - 1];
        m_bytes.insert(begin, name);
        m_ends.insert(m_ends.begin() + static_cast<std::ptrdiff_t>(index), begin);
        for (std::size_t i = index; i < m_ends.size(); ++i)
            m_ends[i] += static_cast<std::uint32_t>(name.size());
    }

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;
};

// A folder's lowered names, sorted, each with the index of the name it stands for: of the names that
// differ only in letter case the first in byte order, the one Windows would take. Texts compare as
// unsigned bytes.
struct LoweredNames
{
    NameBlock texts;
    std::vector<std::uint32_t> firstName;
};

// The position of key among the lowered names, or where it would go; found tells which.
inline std::size_t positionOf(const LoweredNames& lowered, std::string_view key, bool& found)
{
    std::size_t low = 0, high = lowered.texts.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (lowered.texts[middle] < key)
            low = middle + 1;
        else
            high = middle;
    }
    found = low < lowered.texts.size() && lowered.texts[low] == key;
    return low;
}

// The index of the name that the lowered key stands for, if the folder holds one.
inline std::optional<std::uint32_t> findLowered(const LoweredNames& lowered, std::string_view key)
{
    bool found = false;
    const std::size_t at = positionOf(lowered, key, found);
    return found ? std::optional<std::uint32_t>(lowered.firstName[at]) : std::nullopt;
}

// Built at once from the whole listing: sorted, then one entry kept per lowered name.
template <typename Lower>
LoweredNames lowerAll(const NameBlock& names, Lower lower)
{
    std::vector<std::pair<std::string, std::uint32_t>> pairs;
    pairs.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        pairs.emplace_back(lower(std::string(names[i])), static_cast<std::uint32_t>(i));
    std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : names[a.second] < names[b.second];
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                pairs.end());
    std::vector<std::string> texts;
    texts.reserve(pairs.size());
    LoweredNames lowered;
    lowered.firstName.reserve(pairs.size());
    for (auto& [text, index] : pairs) {
        texts.push_back(std::move(text));
        lowered.firstName.push_back(index);
    }
    lowered.texts = NameBlock(texts);
    return lowered;
}

// One name more, made after the listing; whether its lowered name is new.
inline bool addLowered(LoweredNames& lowered, const NameBlock& names, const std::string& key, std::uint32_t index)
{
    bool found = false;
    const std::size_t at = positionOf(lowered, key, found);
    if (found) {
        if (names[index] < names[lowered.firstName[at]])
            lowered.firstName[at] = index;
        return false;
    }
    lowered.texts.insert(at, key);
    lowered.firstName.insert(lowered.firstName.begin() + static_cast<std::ptrdiff_t>(at), index);
    return true;
}

} // namespace twinfold::platform::lookup
