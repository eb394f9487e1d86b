#include "core/LookUpOrder.h"

#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace twinfold {

std::vector<std::uint32_t> lookUpOrder(const ProjectEntries& entries, bool acrossFolders)
{
    std::vector<std::uint32_t> order(entries.size());
    if (!acrossFolders) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    std::unordered_map<std::string_view, std::size_t> groupOf;
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view entry = entries[i];
        const std::size_t separator = entry.find_last_of("/\\");
        const std::string_view folder(entry.data(), separator == std::string::npos ? 0 : separator);
        const auto [group, added] = groupOf.emplace(folder, groups.size());
        if (added)
            groups.emplace_back();
        groups[group->second].push_back(static_cast<std::uint32_t>(i));
    }
    std::size_t taken = 0;
    for (std::size_t round = 0; taken < order.size(); ++round)
        for (const std::vector<std::uint32_t>& group : groups)
            if (round < group.size())
                order[taken++] = group[round];
    return order;
}

} // namespace twinfold
