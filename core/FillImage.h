#pragma once

#include "core/WorkRow.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a whole fill: the table file's records and the memo file that holds their FBMP values.
// A fill of 99,999 rows is some 40 MB of records. They are encoded in chunks on a few threads, each
// thread writing its own chunk where it belongs in the file: no second image of the table is held
// beside the rows (one chunk a thread at most), and no text is made per row. The bytes are those a
// single thread encoding the rows one after another would write.
namespace twinfold::fillimage {

inline constexpr std::size_t kRecordsPerChunk = 2048;

// The memo block of each row's FBMP value (0 where it has none), in row order one after another from
// the first block after the memo header; returns the memo file's next free block.
std::uint32_t memoBlocks(const std::vector<WorkRow>& rows, std::vector<std::uint32_t>& blocks);

// Writes to fd the bytes of the table file's image (header, records, end mark) that lie in
// [from, to). False with errno set when a write fails; other parts of the range may be written then.
bool writeTablePart(int fd, const std::string& header, const std::vector<WorkRow>& rows,
                    const std::vector<std::uint32_t>& blocks, std::uint64_t from, std::uint64_t to);

// Writes the memo file's whole image to fd from offset 0. False with errno set when a write fails.
bool writeMemo(int fd, const std::vector<WorkRow>& rows, const std::vector<std::uint32_t>& blocks,
               std::uint32_t nextFreeBlock);

} // namespace twinfold::fillimage
