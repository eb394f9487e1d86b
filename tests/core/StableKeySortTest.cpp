#include "core/StableKeySort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>

namespace twinfold {
namespace {

// What the sort must give: std::stable_sort over the keys as unsigned bytes, a key that begins
// another first.
std::vector<std::uint32_t> plainStableSort(const std::vector<std::string>& keys)
{
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    return order;
}

std::vector<std::uint32_t> radixSort(const std::vector<std::string>& keys)
{
    return stableSortByKey(std::vector<std::string_view>(keys.begin(), keys.end()));
}

// Keys of few distinct bytes (0x00, 0xFF and two between), lengths around the seven-byte steps,
// many equal and many sharing long starts: the places where a chunk's length byte, a zero byte
// past the end and the next offset's group decide.
std::vector<std::string> generatedKeys(std::size_t count, unsigned seed, std::size_t longestStart)
{
    std::mt19937 random(seed);
    const std::string bytes("\x00\x01\x61\xFF", 4);
    const std::string start(longestStart, 'p');
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) {
        std::string key = start.substr(0, random() % (longestStart + 1));
        const std::size_t length = random() % 23;
        for (std::size_t k = 0; k < length; ++k)
            key += bytes[random() % bytes.size()];
        keys.push_back(key);
    }
    return keys;
}

TEST(StableKeySort, OrdersAsAPlainStableSortOverTheKeys)
{
    struct Case
    {
        std::size_t count;
        unsigned seed;
        std::size_t longestStart;
    };
    // Small lists (sorted by insertion alone), large ones (radix passes, groups at later offsets),
    // and starts far longer than a chunk.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 0}, Case{20, 2, 3}, Case{33, 3, 9}, Case{1000, 4, 0},
                          Case{20000, 5, 15}, Case{20000, 6, 200}, Case{100000, 7, 30}}) {
        SCOPED_TRACE(testing::Message() << c.count << " keys, seed " << c.seed);
        const std::vector<std::string> keys = generatedKeys(c.count, c.seed, c.longestStart);
        EXPECT_EQ(radixSort(keys), plainStableSort(keys));
    }
}

TEST(StableKeySort, KeysThatDifferOnlyFarInOrPastTheirEnd)
{
    std::vector<std::string> keys;
    // 4,096-byte keys alike but for one byte somewhere, and their starts of every length around it.
    for (std::size_t at : {0u, 6u, 7u, 8u, 13u, 14u, 4088u, 4095u})
        for (char c : {'\x00', 'a', '\xFF'}) {
            std::string key(4096, 'k');
            key[at] = c;
            keys.push_back(key);
            keys.push_back(key.substr(0, at));
            keys.push_back(key.substr(0, at + 1));
            keys.push_back(key);
        }
    keys.push_back("");
    keys.push_back(std::string(1, '\0'));
    keys.push_back("");
    EXPECT_EQ(radixSort(keys), plainStableSort(keys));
}

} // namespace
} // namespace twinfold
