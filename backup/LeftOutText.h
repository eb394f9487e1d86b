#pragma once

#include "backup/ZipArchive.h"

#include <cstddef>
#include <string>
#include <vector>

namespace twinfold {

// What the backup dialog says in place of its success text when files were left out: the count of
// the listed files (one line, for the dialog's label)...
std::string leftOutSummary(int nPubLang, std::size_t leftOut, std::size_t listed);
// ...and the files themselves with the reason for each, for a box: at most kLeftOutNamed of them, then
// how many more.
std::string leftOutListing(int nPubLang, const std::vector<LeftOutFile>& leftOut, std::size_t listed);
inline constexpr std::size_t kLeftOutNamed = 20;

} // namespace twinfold
