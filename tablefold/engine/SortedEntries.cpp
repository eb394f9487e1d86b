#include "tablefold/engine/SortedEntries.h"

#include "platform/FileHandles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace twinfold::tablefold {

namespace {

constexpr std::size_t kSmallBucket = 24;
constexpr std::size_t kReadBuffer = std::size_t{1} << 20;

void insertionSort(char* entries, std::size_t count, std::size_t size, std::size_t depth, char* spare)
{
    for (std::size_t i = 1; i < count; ++i) {
        char* current = entries + i * size;
        std::size_t j = i;
        while (j > 0 && std::memcmp(entries + (j - 1) * size + depth, current + depth, size - depth) > 0)
            --j;
        if (j == i)
            continue;
        std::memcpy(spare, current, size);
        std::memmove(entries + (j + 1) * size, entries + j * size, (i - j) * size);
        std::memcpy(entries + j * size, spare, size);
    }
}

// American flag sort: each level puts the entries into 256 buckets by one byte, in place.
void radixSort(char* entries, std::size_t count, std::size_t size, std::size_t depth, char* spare)
{
    while (depth < size) {
        if (count <= kSmallBucket) {
            insertionSort(entries, count, size, depth, spare);
            return;
        }
        std::array<std::size_t, 256> counts{};
        for (std::size_t i = 0; i < count; ++i)
            ++counts[static_cast<unsigned char>(entries[i * size + depth])];
        // One bucket holds all: the next byte decides (keys often share a long beginning).
        if (counts[static_cast<unsigned char>(entries[depth])] == count) {
            ++depth;
            continue;
        }
        std::array<std::size_t, 256> next{}, end{};
        std::size_t at = 0;
        for (std::size_t b = 0; b < 256; ++b) {
            next[b] = at;
            at += counts[b];
            end[b] = at;
        }
        for (std::size_t b = 0; b < 256; ++b) {
            while (next[b] < end[b]) {
                char* slot = entries + next[b] * size;
                auto target = static_cast<unsigned char>(slot[depth]);
                if (target == b) {
                    ++next[b];
                    continue;
                }
                // Carry the entry to its bucket, taking the one there along, until one belongs here.
                std::memcpy(spare, slot, size);
                do {
                    char* place = entries + next[target] * size;
                    ++next[target];
                    std::swap_ranges(spare, spare + size, place);
                    target = static_cast<unsigned char>(spare[depth]);
                } while (target != b);
                std::memcpy(slot, spare, size);
                ++next[b];
            }
        }
        std::size_t start = 0;
        for (std::size_t b = 0; b < 256; ++b) {
            if (counts[b] > 1)
                radixSort(entries + start * size, counts[b], size, depth + 1, spare);
            start += counts[b];
        }
        return;
    }
}

} // namespace

void sortEntries(char* entries, std::size_t count, std::size_t size)
{
    std::vector<char> spare(size);
    radixSort(entries, count, size, 0, spare.data());
}

// One sorted run in a temporary file, read back through a buffer.
struct SortedEntries::Run
{
    std::FILE* file = nullptr;
    std::vector<char> buffer;
    std::size_t filled = 0, at = 0;
    bool ended = false;
    ~Run()
    {
        if (file)
            std::fclose(file);
    }
    const char* current(std::size_t size) const { return buffer.data() + at * size; }
    // Moves to the next entry; false at the end.
    bool advance(std::size_t size, std::optional<ComparisonError>& failure)
    {
        if (++at < filled)
            return true;
        if (ended)
            return false;
        filled = std::fread(buffer.data(), size, buffer.size() / size, file);
        at = 0;
        if (filled < buffer.size() / size) {
            ended = true;
            if (std::ferror(file))
                failure = ComparisonError{ComparisonErrorCode::SortFileUnreadable, {std::to_string(errno)}};
        }
        return filled > 0;
    }
};

SortedEntries::SortedEntries(std::size_t entrySize, std::size_t memoryBytes)
    : m_size(entrySize), m_capacity(std::max<std::size_t>(memoryBytes / entrySize, 1024))
{
}

SortedEntries::~SortedEntries() = default;

bool SortedEntries::add(const char* entry)
{
    if (m_count == m_capacity && !spill())
        return false;
    if (m_buffer.size() < (m_count + 1) * m_size)
        m_buffer.resize(std::min(m_capacity, std::max<std::size_t>(m_count * 2, 4096)) * m_size);
    char* place = m_buffer.data() + m_count * m_size;
    std::memcpy(place, entry, m_size);
    if (m_inOrder && m_count > 0 && std::memcmp(place - m_size, place, m_size) > 0)
        m_inOrder = false;
    ++m_count;
    return true;
}

bool SortedEntries::spill()
{
    if (!m_inOrder)
        sortEntries(m_buffer.data(), m_count, m_size);
    auto run = std::make_unique<Run>();
    run->file = platform::scratchFile();
    if (!run->file || std::fwrite(m_buffer.data(), m_size, m_count, run->file) != m_count
        || std::fflush(run->file) != 0) {
        m_failure = ComparisonError{ComparisonErrorCode::SortFileUnwritable, {std::to_string(errno)}};
        return false;
    }
    m_runs.push_back(std::move(run));
    m_count = 0;
    m_inOrder = true;
    return true;
}

bool SortedEntries::finish()
{
    if (m_runs.empty()) {
        if (!m_inOrder)
            sortEntries(m_buffer.data(), m_count, m_size);
        m_read = 0;
        return true;
    }
    if (m_count > 0 && !spill())
        return false;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    const std::size_t perRun = std::max(m_size, std::min(kReadBuffer, m_capacity * m_size / (m_runs.size() + 1)));
    for (auto& run : m_runs) {
        std::rewind(run->file);
        run->buffer.resize(perRun / m_size * m_size);
        run->at = static_cast<std::size_t>(-1); // advance() reads the first block
        run->filled = 0;
        if (run->advance(m_size, m_failure))
            m_heap.push_back(run.get());
    }
    const auto later = [this](Run* a, Run* b) { return std::memcmp(a->current(m_size), b->current(m_size), m_size) > 0; };
    std::make_heap(m_heap.begin(), m_heap.end(), later);
    return !m_failure;
}

const char* SortedEntries::next()
{
    if (m_runs.empty())
        return m_read < m_count ? m_buffer.data() + m_read++ * m_size : nullptr;
    const auto later = [this](Run* a, Run* b) { return std::memcmp(a->current(m_size), b->current(m_size), m_size) > 0; };
    // The run handed out last moves on first; the entry given is a copy, valid until the next call.
    if (!m_heap.empty() && m_read == 1) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        Run* run = m_heap.back();
        if (run->advance(m_size, m_failure))
            std::push_heap(m_heap.begin(), m_heap.end(), later);
        else
            m_heap.pop_back();
    }
    if (m_heap.empty())
        return nullptr;
    m_read = 1;
    m_last.assign(m_heap.front()->current(m_size), m_heap.front()->current(m_size) + m_size);
    return m_last.data();
}

} // namespace twinfold::tablefold
