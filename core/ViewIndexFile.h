#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The view index file (table file name + ".cdx") holding the one copy view "MENU_F1". Its layout is our
// own, since nothing outside the program reads it; all numbers little-endian:
//   0   8 bytes  "TWFVIEW1"
//   8  12 bytes  order name, NUL-padded ("MENU_F1")
//   20  uint32   the view (12 for 1->2, 21 for 2->1)
//   24  uint32   n, the number of slots: the rows in the view as it was built
//   28  uint32   the number of rows in the view now
//   32  n x uint32  1-based record numbers in record order; a slot whose row has left the view holds 0
// A row leaving the view costs two small writes in place of a rewrite of the whole file.
namespace twinfold::viewindex {

inline constexpr std::size_t kSlotsOffset = 32;

// Writes the whole file; a record number 0 is a slot whose row has left the view. Throws TableError
// when the file cannot be written.
void write(const std::string& path, const std::string& orderName, int view,
           const std::vector<int>& recordNumbers);
// Changes the file in place; false when no file of ours is there to change (the caller writes it
// whole), and TableError when it cannot be written.
bool clearSlot(const std::string& path, std::size_t slot, std::uint32_t rowsNow);
// Every slot and the row count changed in place to what write() gives for these record numbers (as
// many as the view was built with), for many rows leaving at once; false and TableError as clearSlot.
bool rewriteSlots(const std::string& path, const std::vector<int>& recordNumbers);

} // namespace twinfold::viewindex
