#pragma once

#include "core/ProjectEntries.h"

#include <cstdint>
#include <vector>

namespace twinfold {

// The order a Compare's look-up threads take the entries in: each index once. On a local disk the
// entries' own order, which the rows follow. A share answers the look-ups in one folder one after
// another, so there (acrossFolders) the threads are handed one entry of each folder in turn, the
// folders in the order they first appear, and work in as many folders at once. An entry's folder is
// its text up to its last "/" or "\".
std::vector<std::uint32_t> lookUpOrder(const ProjectEntries& entries, bool acrossFolders);

} // namespace twinfold
