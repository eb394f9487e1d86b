#pragma once

#include "dbf/Table.h"

#include <cstdint>

namespace twinfold::xbase {

// Decides info.recordCount, the records to read, from the header's count and what the file holds:
// only whole records are read (a record cut short at the end is left out); where the header counts
// fewer than the file holds, the records after its count are read as long as each starts with a
// deletion flag (' ' or '*'), since a program that has the table open may not have written the count
// yet, while bytes that start otherwise are junk after the table. Each disagreement is warned of.
// Reads only the flag bytes of the records past the header's count, a block at a time.
void countRecords(int fd, std::uint64_t fileSize, TableInfo& info);

} // namespace twinfold::xbase
