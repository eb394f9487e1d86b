#pragma once

#include "tablefold/engine/ComparisonError.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Fixed-size entries (a key's bytes, then the record number big-endian, so that byte order is
// (key, record) order) gathered from one table and handed back sorted. Within the memory bound they
// are sorted in place; past it each full buffer is sorted and written to a temporary file of its own
// (platform::scratchFile: gone once closed, so nothing stays behind, even when the process is
// killed), and the runs are merged while they are read back.
namespace twinfold::tablefold {

class SortedEntries
{
public:
    SortedEntries(std::size_t entrySize, std::size_t memoryBytes);
    ~SortedEntries();
    SortedEntries(const SortedEntries&) = delete;
    SortedEntries& operator=(const SortedEntries&) = delete;

    // False, with error set, when a run could not be written.
    bool add(const char* entry);
    // Sorts what is left and starts the reading. False, with error set, on a write error.
    bool finish();
    // The next entry in order, nullptr after the last (or on a read error, which sets error).
    const char* next();

    std::size_t entrySize() const { return m_size; }
    std::size_t runCount() const { return m_runs.size(); }
    // Why a write or read of the runs failed, if one did; error() in English, empty for none.
    const std::optional<ComparisonError>& failure() const { return m_failure; }
    std::string error() const { return m_failure ? englishText(*m_failure) : std::string(); }

private:
    struct Run;
    bool spill();

    std::size_t m_size;
    std::size_t m_capacity; // entries the buffer holds
    std::vector<char> m_buffer;
    std::size_t m_count = 0;
    bool m_inOrder = true;  // entries came in ascending order so far: no sort needed
    std::vector<std::unique_ptr<Run>> m_runs;
    std::vector<Run*> m_heap; // runs by their current entry, the smallest first
    std::size_t m_read = 0;   // in memory: the next entry to hand out; merging: 1 once one was
    std::vector<char> m_last; // merging: the entry handed out last
    std::optional<ComparisonError> m_failure;
};

// Sorts count entries of size bytes each in place by their bytes (an MSD radix sort).
void sortEntries(char* entries, std::size_t count, std::size_t size);

} // namespace twinfold::tablefold
