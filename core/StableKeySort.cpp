#include "core/StableKeySort.h"

#include <array>
#include <bit>
#include <cstring>

namespace twinfold {

namespace {

// Groups up to this size are sorted by insertion: a radix pass costs a count of 256 buckets.
constexpr std::size_t kInsertionLimit = 32;
// Key bytes a chunk holds; its lowest byte tells how many of the key's bytes were left.
constexpr std::size_t kChunkBytes = 7;

struct Item
{
    // The key's bytes from the group's offset, seven of them, most significant first and zero past
    // the key's end, then the count of bytes left (at most 8). Chunks compare as the keys' rests do
    // except where both hold 8: those keys go on past the seven bytes.
    std::uint64_t chunk;
    std::uint32_t position;
};

std::uint64_t chunkAt(std::string_view key, std::size_t offset)
{
    const std::size_t left = key.size() > offset ? key.size() - offset : 0;
    if (left >= 8) {
        // Most keys go on past the chunk: one load of eight bytes, the eighth replaced by the count.
        std::uint64_t bytes;
        std::memcpy(&bytes, key.data() + offset, sizeof bytes);
        if constexpr (std::endian::native == std::endian::little)
            bytes = __builtin_bswap64(bytes);
        return (bytes & ~std::uint64_t(0xFF)) | 8;
    }
    std::uint64_t chunk = 0;
    for (std::size_t i = 0; i < left; ++i)
        chunk |= std::uint64_t(static_cast<unsigned char>(key[offset + i])) << (8 * (7 - i));
    return chunk | left;
}

// Both keys hold more than offset bytes or are equal up to their ends.
bool restLess(std::string_view a, std::string_view b, std::size_t offset)
{
    a.remove_prefix(offset < a.size() ? offset : a.size());
    b.remove_prefix(offset < b.size() ? offset : b.size());
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

class Sorter
{
public:
    explicit Sorter(const std::vector<std::string_view>& keys) : m_keys(keys), m_scratch(keys.size()) {}

    void sort(Item* items, std::size_t count, std::size_t offset)
    {
        // A whole group that shares its chunk goes on at the next offset here, not one call deeper:
        // keys of 4,096 bytes with a long common start would otherwise nest hundreds of calls.
        for (;;) {
            if (count <= kInsertionLimit) {
                insertionSort(items, count, offset);
                return;
            }
            for (std::size_t i = 0; i < count; ++i)
                items[i].chunk = chunkAt(m_keys[items[i].position], offset);
            radixSort(items, count);
            std::size_t start = 0;
            bool whole = false;
            while (start < count) {
                std::size_t end = start + 1;
                while (end < count && items[end].chunk == items[start].chunk)
                    ++end;
                // Fewer than 8 bytes left: the keys of the group are equal and stay in order.
                if (end - start > 1 && (items[start].chunk & 0xFF) == 8) {
                    if (end - start == count)
                        whole = true;
                    else
                        sort(items + start, end - start, offset + kChunkBytes);
                }
                start = end;
            }
            if (!whole)
                return;
            offset += kChunkBytes;
        }
    }

private:
    void insertionSort(Item* items, std::size_t count, std::size_t offset) const
    {
        for (std::size_t i = 1; i < count; ++i) {
            const Item item = items[i];
            std::size_t j = i;
            while (j > 0 && restLess(m_keys[item.position], m_keys[items[j - 1].position], offset)) {
                items[j] = items[j - 1];
                --j;
            }
            items[j] = item;
        }
    }

    // Least significant byte first, each pass stable; a byte that is the same in every chunk leaves
    // the order as it is, and its pass is skipped (the common start of a project's paths).
    void radixSort(Item* items, std::size_t count)
    {
        std::array<std::array<std::uint32_t, 256>, 8> counts{};
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t b = 0; b < 8; ++b)
                ++counts[b][(items[i].chunk >> (8 * b)) & 0xFF];
        Item* from = items;
        Item* to = m_scratch.data();
        for (std::size_t b = 0; b < 8; ++b) {
            auto& bucket = counts[b];
            if (bucket[(items[0].chunk >> (8 * b)) & 0xFF] == count)
                continue;
            std::uint32_t sum = 0;
            for (auto& c : bucket) {
                const std::uint32_t here = c;
                c = sum;
                sum += here;
            }
            for (std::size_t i = 0; i < count; ++i)
                to[bucket[(from[i].chunk >> (8 * b)) & 0xFF]++] = from[i];
            std::swap(from, to);
        }
        if (from != items)
            std::memcpy(items, from, count * sizeof(Item));
    }

    const std::vector<std::string_view>& m_keys;
    std::vector<Item> m_scratch;
};

} // namespace

std::vector<std::uint32_t> stableSortByKey(const std::vector<std::string_view>& keys)
{
    std::vector<Item> items(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        items[i] = {0, static_cast<std::uint32_t>(i)};
    Sorter(keys).sort(items.data(), items.size(), 0);
    std::vector<std::uint32_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        order[i] = items[i].position;
    return order;
}

} // namespace twinfold
