#pragma once

// What the work-table benchmarks share: a stopwatch and the rows of their synthetic project.
#include "Stopwatch.h"
#include "core/WorkRow.h"

#include <string>

namespace twinfold::bench {

// Entry i of the synthetic project as a Compare leaves it: the same Cyrillic name under root/one/src
// and root/two/src, both of one date, the newer side saying "новый". Marks and pictures are the
// caller's.
inline WorkRow comparedRow(int i, const std::string& root, unsigned size, bool newerInOne)
{
    WorkRow row;
    row.nn = i + 1;
    for (int s = 1; s <= 2; ++s) {
        RowSide& side = row.side(s);
        side.setDir(std::string(" ").append(std::to_string(s)).append(":"));
        side.setPath(root + (s == 1 ? "/one/src/" : "/two/src/"));
        side.file = std::string("модуль").append(std::to_string(i)).append(".prg");
        side.size = size;
        side.date = {2016, 4, 1};
        side.setTime("10:20:30  ");
        side.setStatus((s == 1) == newerInOne ? "новый" : "");
    }
    row.setFileExt(".prg");
    row.setRunFunc("WinMerge");
    return row;
}

} // namespace twinfold::bench
