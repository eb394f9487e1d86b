#pragma once

#include "core/ProjectEntries.h"

#include <cstdint>
#include <vector>

namespace twinfold {

// The order a Compare's look-up threads take the entries in: each index once, one entry of each
// folder in turn, the folders in the order they first appear, each folder's entries in their own
// order. So the threads work in as many folders at once as there are: a share answers the look-ups
// in one folder one after another, and a folder's first case-blind fallback reads its listing,
// which the other threads needing that folder wait for. An entry's folder is its text up to its
// last "/" or "\".
std::vector<std::uint32_t> lookUpOrder(const ProjectEntries& entries);

} // namespace twinfold
