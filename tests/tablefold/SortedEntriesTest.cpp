// The sort of (key, record number) entries: in memory, and through runs in temporary files.
#include "tablefold/engine/SortedEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace twinfold::tablefold {
namespace {

std::vector<std::string> randomEntries(std::size_t count, std::size_t size, unsigned alphabet, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> entries(count, std::string(size, '\0'));
    for (std::string& entry : entries)
        for (char& c : entry)
            c = static_cast<char>(random() % alphabet + (alphabet < 200 ? 'a' : 0));
    return entries;
}

std::vector<std::string> sortedThrough(const std::vector<std::string>& entries, std::size_t size,
                                       std::size_t memory, std::size_t* runs = nullptr)
{
    SortedEntries sorted(size, memory);
    for (const std::string& entry : entries)
        EXPECT_TRUE(sorted.add(entry.data()));
    EXPECT_TRUE(sorted.finish()) << sorted.error();
    if (runs)
        *runs = sorted.runCount();
    std::vector<std::string> out;
    for (const char* at = sorted.next(); at; at = sorted.next())
        out.emplace_back(at, size);
    EXPECT_EQ(sorted.error(), "");
    return out;
}

TEST(SortedEntriesTest, OrdersAsTheirBytesDo)
{
    struct Row
    {
        std::size_t count, size;
        unsigned alphabet; // few letters: long shared beginnings and repeats
    };
    for (const Row row : {Row{0, 5, 26}, Row{1, 5, 26}, Row{20, 3, 2}, Row{5000, 1, 256}, Row{5000, 12, 3},
                          Row{20000, 9, 256}, Row{3000, 40, 1}}) {
        const std::vector<std::string> entries = randomEntries(row.count, row.size, row.alphabet, 11);
        std::vector<std::string> expected = entries;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedThrough(entries, row.size, std::size_t{64} << 20), expected)
            << row.count << " entries of " << row.size;
    }
}

TEST(SortedEntriesTest, PastTheMemoryBoundRunsOnDiskMergeInOrder)
{
    const std::vector<std::string> entries = randomEntries(10000, 7, 5, 3);
    std::vector<std::string> expected = entries;
    std::sort(expected.begin(), expected.end());
    std::size_t runs = 0;
    // 1024 entries a buffer, the smallest there is.
    EXPECT_EQ(sortedThrough(entries, 7, 1, &runs), expected);
    EXPECT_EQ(runs, 10u);
    std::size_t inMemory = 1;
    EXPECT_EQ(sortedThrough(entries, 7, 7 * 10000, &inMemory), expected);
    EXPECT_EQ(inMemory, 0u);
}

TEST(SortedEntriesTest, EntriesInOrderAlreadyStayAsTheyCame)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 3000; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%08d", i / 2); // repeats too
        entries.emplace_back(text, 8);
    }
    EXPECT_EQ(sortedThrough(entries, 8, std::size_t{1} << 20), entries);
}

} // namespace
} // namespace twinfold::tablefold
