#include "core/LookUpOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The order a Compare's look-up threads are handed the entries in: one entry of each folder in turn,
// so the threads wait on as many folders at once.
using namespace twinfold;

namespace {

struct OrderCase
{
    const char* what;
    std::vector<std::string> entries;
    std::vector<std::uint32_t> acrossFolders;
};

} // namespace

TEST(LookUpOrder, OneEntryOfEachFolderInTurn)
{
    const std::vector<OrderCase> cases = {
        {"nothing", {}, {}},
        {"one folder keeps its order", {"a/1", "a/2", "a/3"}, {0, 1, 2}},
        {"folders in the order they first appear, the longer one to its end",
         {"a/1", "a/2", "b/1", "a/3", "c/1", "b/2"},
         {0, 2, 4, 1, 5, 3}},
        {"entries without a folder are a folder of their own", {"x.prg", "y.prg", "a/1"}, {0, 2, 1}},
        {"a backslash separates folders as a slash does", {"a\\1", "a/2", "b/1"}, {0, 2, 1}},
        {"only the last separator ends the folder", {"a/b/1", "a/b/2", "a/1"}, {0, 2, 1}},
        {"letter case tells folders apart", {"A/1", "A/2", "a/1"}, {0, 2, 1}},
        {"a folder met again after another keeps its place", {"a/1", "b/1", "a/2", "a/3", "b/2"}, {0, 1, 2, 4, 3}},
        {"three folders of different sizes",
         {"a/1", "a/2", "a/3", "a/4", "b/1", "c/1", "c/2"},
         {0, 4, 5, 1, 6, 2, 3}},
    };
    for (const OrderCase& c : cases) {
        const ProjectEntries entries(c.entries);
        EXPECT_EQ(lookUpOrder(entries), c.acrossFolders) << c.what;
    }
}

TEST(LookUpOrder, EveryEntryIsHandedOutOnce)
{
    // Folders sized 1, 2, ... 40 and mixed through each other, as a project sorted by name lists them.
    std::vector<std::string> texts;
    for (int folder = 1; folder <= 40; ++folder)
        for (int file = 0; file < folder; ++file)
            texts.push_back(std::string("f")
                                .append(std::to_string((folder * 7 + file * 13) % 40))
                                .append("/n")
                                .append(std::to_string(file)));
    const ProjectEntries entries(texts);
    std::vector<std::uint32_t> order = lookUpOrder(entries);
    ASSERT_EQ(order.size(), texts.size());
    // Within a folder the entries keep their own order.
    std::vector<std::int64_t> lastOfFolder(40, -1);
    for (const std::uint32_t index : order) {
        const int folder = std::stoi(texts[index].substr(1));
        EXPECT_GT(static_cast<std::int64_t>(index), lastOfFolder[folder]) << texts[index];
        lastOfFolder[folder] = index;
    }
    std::sort(order.begin(), order.end());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], i);
}
