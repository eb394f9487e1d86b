#include "core/LookUpOrder.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace twinfold {

namespace {

std::string_view folderOf(std::string_view entry)
{
    const std::size_t separator = entry.find_last_of("/\\");
    return entry.substr(0, separator == std::string_view::npos ? 0 : separator);
}

} // namespace

std::vector<std::uint32_t> lookUpOrder(const ProjectEntries& entries)
{
    // A sorted project lists a folder's entries mostly side by side: the map is asked only where
    // the folder changes.
    std::unordered_map<std::string_view, std::size_t> groupOf;
    std::vector<std::vector<std::uint32_t>> groups;
    std::string_view lastFolder;
    std::size_t lastGroup = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view folder = folderOf(entries[i]);
        if (groups.empty() || folder != lastFolder) {
            const auto [group, added] = groupOf.emplace(folder, groups.size());
            if (added)
                groups.emplace_back();
            lastFolder = folder;
            lastGroup = group->second;
        }
        groups[lastGroup].push_back(static_cast<std::uint32_t>(i));
    }
    // Round after round over the folders that still have entries, so one large folder among many
    // small ones costs no pass over the emptied ones.
    std::vector<std::uint32_t> order;
    order.reserve(entries.size());
    std::vector<std::size_t> open(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g)
        open[g] = g;
    for (std::size_t round = 0; !open.empty(); ++round) {
        std::size_t kept = 0;
        for (const std::size_t g : open) {
            order.push_back(groups[g][round]);
            if (round + 1 < groups[g].size())
                open[kept++] = g;
        }
        open.resize(kept);
    }
    return order;
}

} // namespace twinfold
