#pragma once

#include "core/WorkTable.h"

#include <cstdint>
#include <string>

namespace twinfold {

// "999 999 999 " picture with blank for zero: 12 characters; asterisks in the nine digit places
// above 999 999 999.
std::string sizeTotalText(std::uint64_t total);
// The footer texts over the current view of the table (two lines joined by CR LF).
std::string FOOT5SIZE(const WorkTable& table); // size totals
std::string FOOT8ITOG(const WorkTable& table); // status counts, "- n -" or empty

// The grid cell formats: NN in 5 places (blank for 0), sizes in "999 999 999" (11 characters), dates
// "dd.mm.yy" or the empty date, the row counter "9 999" stripped.
std::string rowNumberText(int nn);
std::string sizeCellText(std::uint64_t size);
std::string dateCellText(const TableDate& date);
std::string rowCountText(int count);

} // namespace twinfold
